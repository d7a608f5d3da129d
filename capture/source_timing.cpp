/*
 * Frames are handed out by a cursor that moves forward and never back, so pictures must be offered
 * in time order.
 */
#include "source_timing.h"

#include <cmath>

namespace zaf::capture {

FramePicker::FramePicker(const CapturePlan& plan, double start)
    : start_(start), frame_seconds_(plan.frame_seconds), frame_count_(plan.frame_count) {}

int FramePicker::frames_before(double time) {
  const int first = next_;
  while (next_ < frame_count_ && time > start_ + next_ * frame_seconds_ + kTimeTolerance) ++next_;
  return next_ - first;
}

int64_t sound_lead(double time, double start, int sample_rate) {
  // Halves round away from zero.
  return std::llround((time - start) * sample_rate);
}

}  // namespace zaf::capture
