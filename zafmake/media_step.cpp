#include "zafmake/media_step.h"

#include <string_view>

#include "formats/kom.h"

namespace zafmake {

namespace {

// kommake's picture options: --colour, --dither or --no-dither, and the luma's levels and weights for the
// four greys.
void add_picture_options(const Settings& s, std::vector<std::string>& args) {
  if (s.colour) args.push_back("--colour");
  if (s.dither) args.push_back("--dither");
  if (s.no_dither) args.push_back("--no-dither");
  if (s.colour) return;
  if (s.black >= 0) args.push_back("--black=" + std::to_string(s.black));
  if (s.white >= 0) args.push_back("--white=" + std::to_string(s.white));
  if (s.weights[0] >= 0)
    args.push_back("--weights=" + std::to_string(s.weights[0]) + "," + std::to_string(s.weights[1]) +
                   "," + std::to_string(s.weights[2]));
  args.insert(args.end(), s.tone_options.begin(), s.tone_options.end());
}

// The piece: from --start (or the first frame) to --end, or for --duration (a length of
// time, or a frame count); with --preview, the one frame a clip from there begins with.
void add_piece(const Settings& s, std::vector<std::string>& args) {
  if (s.preview.set) {
    args.insert(args.end(), {"--first-frame", s.preview_text, "--frames", "1"});
    return;
  }
  if (s.start.set) args.insert(args.end(), {"--first-frame", s.start_text});
  else if (s.length.set) args.insert(args.end(), {"--first-frame", "0"});
  if (s.end.set) args.insert(args.end(), {"--last-frame", s.end_text});
  if (s.length.set) args.insert(args.end(), {s.length.is_time ? "--duration" : "--frames", s.length_text});
}

}  // namespace

std::vector<std::string> kommake_args(const Settings& s, const std::string& media,
                                      const std::string& capture) {
  // The capture for this clip: its rate, its route (a 15600 Hz capture that adpthin brings to
  // 10400 Hz with --thin, else the clip's own rate) and the loudness.
  std::vector<std::string> args = {"--rate", std::to_string(s.thin ? zaf::kHighClipRate : s.rate)};
  if (s.thin) args.push_back("--thin");
  if (s.fps > 0) args.insert(args.end(), {"--fps", std::to_string(s.fps)});
  if (s.fit != Fit::unset) args.push_back(s.fit == Fit::fill ? "--fill" : "--fit");
  if (!s.crop.empty()) args.push_back("--crop=" + s.crop);
  if (s.no_autorotate) args.push_back("--no-autorotate");
  add_picture_options(s, args);
  if (s.accept_damaged) args.push_back("--accept-damaged");
  add_piece(s, args);
  args.insert(args.end(), {"--clip-rate", std::to_string(s.rate)});
  args.insert(args.end(), s.sound_options.begin(), s.sound_options.end());
  args.insert(args.end(), {media, capture});
  return args;
}

std::string in_zafmake_terms(std::string message) {
  constexpr std::string_view kKommake = "--clip-rate ", kZafmake = "--rate ";
  for (size_t at = message.find(kKommake); at != std::string::npos;
       at = message.find(kKommake, at + kZafmake.size()))
    message.replace(at, kKommake.size(), kZafmake);
  // kommake asks for a length its own way where the source does not state one (a still
  // picture): zafmake's ways are --duration and --end.
  for (const std::string asked : {"; give --duration", "; give --last-frame"})
    if (message.size() >= asked.size() &&
        message.compare(message.size() - asked.size(), asked.size(), asked) == 0)
      return message.substr(0, message.size() - asked.size()) + "; give --duration or --end (such as --duration 1s)";
  return message;
}

}  // namespace zafmake
