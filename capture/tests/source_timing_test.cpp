// Pictures picked for frames by their times, and where the sound starts.
#include "capture/source_timing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using zaf::capture::CapturePlan;
using zaf::capture::FramePicker;

// The picture each frame shows, for pictures due at times, as a maker that holds the
// latest picture hands them out.
std::vector<int> shown(const CapturePlan& plan, double start, const std::vector<double>& times) {
  FramePicker picker(plan, start);
  std::vector<int> frames;
  for (size_t k = 0; k < times.size(); ++k) {
    const int before = k == 0 ? 0 : int(k - 1);  // the first stands for the frames before it
    frames.insert(frames.end(), size_t(picker.frames_before(times[k])), before);
  }
  frames.insert(frames.end(), size_t(picker.frames_left()), int(times.size()) - 1);
  return frames;
}

CapturePlan plan_of(int frames, double frame_seconds) {
  CapturePlan p;
  p.frame_count = frames;
  p.frame_seconds = frame_seconds;
  return p;
}

TEST(FramePicker, EachFrameShowsTheLatestPictureDueByItsTime) {
  std::vector<double> times;  // 25 a second for two seconds
  for (int k = 0; k < 50; ++k) times.push_back(k / 25.0);
  for (const int fps : {10, 25, 30}) {
    const std::vector<int> frames = shown(plan_of(2 * fps, 1.0 / fps), 0, times);
    ASSERT_EQ(frames.size(), size_t(2 * fps)) << fps;
    for (size_t i = 0; i < frames.size(); ++i)
      EXPECT_EQ(frames[i], int(std::floor(double(i) * 25 / fps + 1e-6))) << fps << " fps, frame " << i;
  }
}

TEST(FramePicker, StartLateTimesTooLateAndTheEnd) {
  // Frames at 0.5 s steps from 10 s on. A picture a hair late (within the tolerance) still
  // counts as due; pictures before the start only replace one another; the frames left at
  // the end show the last picture.
  const CapturePlan p = plan_of(4, 0.5);
  EXPECT_EQ(shown(p, 10, {9.0, 9.5, 10.0005, 10.6, 10.7}), (std::vector<int>{2, 2, 4, 4}));
  EXPECT_EQ(shown(p, 10, {10.2}), (std::vector<int>{0, 0, 0, 0}));  // one picture stands for all
  EXPECT_EQ(shown(p, 10, {10, 10.502, 12}), (std::vector<int>{0, 0, 1, 1}));

  FramePicker picker(p, 0);
  EXPECT_EQ(picker.frames_before(100), 4);
  EXPECT_EQ(picker.frames_before(200), 0);
  EXPECT_EQ(picker.frames_left(), 0);
}

TEST(SoundLead, SilenceBeforeOrSamplesDropped) {
  struct Case {
    double time, start;
    int rate;
    int64_t lead;
  };
  for (const Case& c : {Case{0.5, 0, 10400, 5200}, Case{0, 0.25, 15600, -3900}, Case{2, 2, 7800, 0},
                        Case{1.00005, 1, 15600, 1}, Case{1.00003, 1, 15600, 0}})
    EXPECT_EQ(zaf::capture::sound_lead(c.time, c.start, c.rate), c.lead) << c.time << " " << c.start;
}

}  // namespace
