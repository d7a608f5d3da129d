#include "zafmake/chain_options.h"

namespace zafmake {

zaf::chain::Options chain_options(const Settings& s, bool from_media) {
  zaf::chain::Options o;
  o.stage = s.stage;
  // A media file's piece is kommake's to cut (it seeks to it and decodes that alone).
  if (!from_media) {
    o.start = s.start;
    o.end = s.end;
    o.length = s.length;
  }
  zaf::capture::set_preview_chain(s, from_media, o);
  zaf::capture::set_chain_options(s, from_media, o);
  return o;
}

bool media_settings_valid(const Settings& s, std::string& error) {
  return zaf::capture::media_options_valid(s, error);
}

}  // namespace zafmake
