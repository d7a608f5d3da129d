#include "media_step.h"

namespace zafmake {

std::vector<std::string> kommake_args(const Settings& s, const std::string& media,
                                      const std::string& capture) {
  std::vector<std::string> args = {"--rate", std::to_string(s.rate)};
  if (s.fps > 0) args.insert(args.end(), {"--fps", std::to_string(s.fps)});
  if (s.fit != Fit::unset) args.push_back(s.fit == Fit::fill ? "--fill" : "--fit");
  if (s.start.set) args.insert(args.end(), {"--first-frame", s.start_text});
  if (s.end.set) args.insert(args.end(), {"--last-frame", s.end_text});
  args.insert(args.end(), {media, capture});
  return args;
}

}  // namespace zafmake
