#include "zafmake/chain_options.h"

#include "capture/grey_picture.h"

namespace zafmake {

namespace {

constexpr int kMediaLevel = 0;  // a media file's black and white levels unless given

}  // namespace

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
  // Settings hold -1 (0 for the level) for what is left to the programs.
  // A media file's levels and weights are kommake's, but for its 256-colour capture.
  if (!from_media || s.colour) {
    if (s.weights[0] >= 0) o.picture.weights = {s.weights[0], s.weights[1], s.weights[2]};
    if (s.black >= 0) o.picture.black = s.black;
    else if (from_media) o.picture.black = kMediaLevel;
    if (s.white >= 0) o.picture.white = s.white;
    else if (from_media) o.picture.white = kMediaLevel;
  }
  if (s.filter >= 0) o.coding.filter = s.filter;
  if (s.level > 0) o.coding.level = s.level;
  o.sound_rate = s.rate;
  o.thin = s.thin;
  o.volume = s.volume;
  o.no_drift = s.no_drift;
  return o;
}

bool media_settings_valid(const Settings& s, std::string& error) {
  const zaf::capture::LumaLevels levels{s.black < 0 ? kMediaLevel : s.black,
                                        s.white < 0 ? kMediaLevel : s.white};
  if (s.colour || zaf::capture::levels_valid(levels)) return true;
  error = "black level + white level is " + std::to_string(levels.black + levels.white) +
          ": a media file's luma needs at most 14, a range between them";
  return false;
}

}  // namespace zafmake
