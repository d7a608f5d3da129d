// Placing a source's pictures and sound on the capture's time line, which starts at a point
// start seconds into the source. Frame i is due at start + i x frame seconds and shows the
// latest picture due no later than that; the first picture also stands for the frames
// before it. The sound's first sample lands where its time says.
#pragma once

#include <cstdint>

#include "capture/capture_plan.h"

namespace zaf::capture {

// A picture counts as due by a frame's time up to this much after it: rounding in the
// source's timestamps.
constexpr double kTimeTolerance = 1e-3;

// The time up to which a picture counts as due by frame number frame of a time line that
// starts start seconds into the source: the frame's own time and the tolerance after it.
constexpr double frame_due_by(double start, double frame_seconds, int frame) {
  return start + frame * frame_seconds + kTimeTolerance;
}

class FramePicker {
 public:
  FramePicker(const CapturePlan& plan, double start);

  // A picture due at time has come: the number of frames, from the next one on, that fall
  // before it and so show the picture before it (or this one, when it is the first).
  int frames_before(double time);
  // Frames not yet handed out by frames_before: at the source's end they show its last picture.
  int frames_left() const { return frame_count_ - next_; }
  // Whether a picture due at later, coming next after one due at time, takes every frame
  // that one would show: no frame falls due from time up to later. The one at time then
  // need not be decoded at all.
  bool replaces(double time, double later) const;

 private:
  double start_, frame_seconds_;
  int frame_count_;
  int next_ = 0;

  // The time up to which a picture counts as due by frame i.
  double due_by(int i) const { return frame_due_by(start_, frame_seconds_, i); }
};

// Where sound whose first sample is due at time starts against the time line: the samples
// of silence to put before it, or (negative) the samples of it to drop.
int64_t sound_lead(double time, double start, int sample_rate);

}  // namespace zaf::capture
