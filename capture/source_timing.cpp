#include "capture/source_timing.h"

#include <algorithm>
#include <cmath>

namespace zaf::capture {

FramePicker::FramePicker(const CapturePlan& plan, double start)
    : start_(start), frame_seconds_(plan.frame_seconds), frame_count_(plan.frame_count) {}

int FramePicker::frames_before(double time) {
  const int first = next_;
  while (next_ < frame_count_ && time > due_by(next_)) ++next_;
  return next_ - first;
}

bool FramePicker::replaces(double time, double later) const {
  // The first frame that a picture due at time would show: a guess, then the comparison
  // frames_before makes, so that both agree to the last bit.
  const double guess = std::floor((time - start_ - kTimeTolerance) / frame_seconds_);
  int frame = int(std::clamp(guess, 0.0, double(frame_count_)));
  while (frame < frame_count_ && time > due_by(frame)) ++frame;
  while (frame > 0 && time <= due_by(frame - 1)) --frame;
  return frame < frame_count_ && later > time && later <= due_by(frame);
}

int64_t sound_lead(double time, double start, int sample_rate) {
  // Halves round away from zero.
  return std::llround((time - start) * sample_rate);
}

}  // namespace zaf::capture
