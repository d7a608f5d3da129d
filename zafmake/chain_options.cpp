#include "chain_options.h"

namespace zafmake {

namespace {

zaf::chain::Position position_of(const Position& p) {
  return {p.set, p.is_time, p.frame, p.seconds};
}

zaf::chain::Stage stage_of(Stage stage) {
  switch (stage) {
    case Stage::kom: return zaf::chain::Stage::kom;
    case Stage::zaf3: return zaf::chain::Stage::zaf3;
    case Stage::zaf4: return zaf::chain::Stage::zaf4;
    case Stage::zaf5: break;
  }
  return zaf::chain::Stage::zaf5;
}

}  // namespace

zaf::chain::Options chain_options(const Settings& s) {
  zaf::chain::Options o;
  o.stage = stage_of(s.stage);
  o.start = position_of(s.start);
  o.end = position_of(s.end);
  // Settings hold -1 (0 for the level) for what is left to the programs.
  if (s.weights[0] >= 0) o.picture.weights = {s.weights[0], s.weights[1], s.weights[2]};
  if (s.black >= 0) o.picture.black = s.black;
  if (s.white >= 0) o.picture.white = s.white;
  if (s.filter >= 0) o.coding.filter = s.filter;
  if (s.level > 0) o.coding.level = s.level;
  o.sound_rate = s.rate;
  o.thin = s.thin;
  o.volume = s.volume;
  o.no_drift = s.no_drift;
  return o;
}

}  // namespace zafmake
