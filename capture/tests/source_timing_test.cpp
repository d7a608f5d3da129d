// Pictures picked for frames by their times, and where the sound starts.
#include "capture/source_timing.h"

#include <gtest/gtest.h>

#include <algorithm>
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

TEST(FramePicker, APictureIsReplacedExactlyWhenNoFrameShowsIt) {
  // Sources at 25, 30 and 50 pictures a second (the last a little uneven) against captures
  // at lower rates, from the start and from a point between pictures: a picture is left
  // out by replaces() exactly when the frames would not show it. (Pictures after the last
  // frame's time are never left out: the maker stops before them.)
  for (const double source : {25.0, 30.0, 50.0}) {
    std::vector<double> times;
    for (int k = 0; k < 100; ++k) times.push_back(k / source + (source == 50 ? (k % 3) * 1e-4 : 0));
    for (const int fps : {7, 12, 24}) {
      for (const double start : {0.0, 0.37}) {
        const CapturePlan p = plan_of(int((times.back() - start) * fps) + 2, 1.0 / fps);  // past the last
        const std::vector<int> frames = shown(p, start, times);
        const FramePicker picker(p, start);
        for (size_t k = 1; k + 1 < times.size(); ++k) {
          const bool on_screen = std::find(frames.begin(), frames.end(), int(k)) != frames.end();
          EXPECT_NE(picker.replaces(times[k], times[k + 1]), on_screen)
              << source << " to " << fps << " fps from " << start << " s, picture " << k;
        }
        EXPECT_FALSE(picker.replaces(times[5], times[5])) << "only a later picture replaces one";
      }
    }
  }
}

TEST(FramePicker, APictureDueAtTheToleranceExactlyIsThatFramesOwn) {
  // Frames every 0.25 s: a picture due exactly the tolerance after frame n's time is due by
  // frame n, so n frames come before it; the picture between it and frame n - 1 shows in no
  // frame, and replaces() leaves out that one and no other.
  const CapturePlan p = plan_of(4, 0.25);
  for (const double start : {0.0, 10.0})
    for (const int n : {1, 2, 3}) {
      SCOPED_TRACE(testing::Message() << "frame " << n << " from " << start << " s");
      const double at = start + n * 0.25 + zaf::capture::kTimeTolerance;
      const double between = at - 0.1;
      FramePicker picker(p, start);
      EXPECT_EQ(picker.frames_before(at), n);
      std::vector<int> frames(size_t(n), 0);
      frames.resize(4, 2);
      EXPECT_EQ(shown(p, start, {start, between, at}), frames);
      EXPECT_TRUE(picker.replaces(between, at));
      EXPECT_FALSE(picker.replaces(start, at));
    }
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
