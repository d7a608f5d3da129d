#include "chain/frame_range.h"

#include <algorithm>
#include <cmath>

namespace zaf::chain {

bool pick_frames(const Position& start, const Position& end, const CaptureInfo& info,
                 FrameRange& range, std::string& reason) {
  // Frames per second of the capture's own timing, and a margin for decimal times such as
  // 0.1s that have no exact binary value.
  const double per_second = double(info.sample_rate) / (2.0 * info.block_size);
  constexpr double kMargin = 1e-9;
  const long last_frame = info.frames - 1;
  // A time far past the end (any number of digits is a time) counts as the end itself, so
  // that it converts to a whole number at all.
  auto frames_in = [&](double seconds) {
    return std::min(seconds * per_second, double(info.frames));
  };
  long first = 0, last = last_frame;
  if (start.set)
    first = start.is_time ? long(std::floor(frames_in(start.seconds) + kMargin)) : start.frame;
  if (end.set)
    last = end.is_time ? long(std::ceil(frames_in(end.seconds) - kMargin)) - 1 : end.frame;
  if (first > last_frame) {
    reason = "--start is past the last frame (" + std::to_string(last_frame) + ")";
    return false;
  }
  last = std::min(last, last_frame);
  if (last < first) {
    reason = "--end comes before --start: no frame is left";
    return false;
  }
  range = {int(first), int(last)};
  return true;
}

}  // namespace zaf::chain
