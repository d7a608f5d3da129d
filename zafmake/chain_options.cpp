#include "zafmake/chain_options.h"

namespace zafmake {

zaf::chain::Options chain_options(const Settings& s, bool from_media) {
  zaf::chain::Options o;
  o.stage = s.stage;
  // A media file's piece is kommake's to cut (it seeks to it and decodes that alone). A
  // preview is the grey clip of one frame.
  if (!from_media) {
    o.start = s.preview.set ? s.preview : s.start;
    o.end = s.end;
    o.length = s.length;
    if (s.preview.set) o.length = {true, false, 1, 0};
  }
  if (s.preview.set) o.stage = zaf::chain::Stage::zaf3;
  zaf::capture::set_chain_options(s, from_media, o);
  return o;
}

bool media_settings_valid(const Settings& s, std::string& error) {
  return zaf::capture::media_options_valid(s, error);
}

}  // namespace zafmake
