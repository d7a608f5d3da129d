#include "capture/source_clock.h"

#include <algorithm>
#include <cmath>

namespace zaf::capture {

namespace {

double stated(double value) { return std::isfinite(value) && value > 0 ? value : 0; }

}  // namespace

SourceClock source_clock(const StatedTiming& s) {
  SourceClock clock;
  clock.frame_rate = stated(s.average_rate) > 0 ? stated(s.average_rate) : stated(s.base_rate);
  clock.seconds = stated(s.duration) > 0 ? stated(s.duration) : stated(s.packets_end);
  // A file cut short may state a shorter duration than its frame count (an AVI's header keeps
  // the count, its duration is what the index reaches): the longer one is meant.
  if (s.frame_count > 0 && clock.frame_rate > 0)
    clock.seconds = std::max(clock.seconds, double(s.frame_count) / clock.frame_rate);
  return clock;
}

}  // namespace zaf::capture
