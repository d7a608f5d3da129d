// The capture's shape: the block size that gives a frame rate, the rates that cannot be
// made, and the frame count over the source's length.
#include "capture/capture_plan.h"

#include <gtest/gtest.h>

#include <cmath>

#include "capture/exact_timing.h"
#include "formats/kom.h"

namespace {

// A block byte holds two samples, so a block of b bytes gives rate / 2b frames per second: 15600 /
// (2 x 520) = 15. The block found is then put through the converters' own derivation.
TEST(CapturePlan, BlockSizeGivesTheNearestFrameRate) {
  struct Case {
    int rate;
    double wanted;
    int block, fps;
  };
  // The last two cases reach the ends of the range. 0.2 frames per second would need 39000 bytes,
  // but the block stops at 7800, one frame per second. 1000 stops at 31 bytes, 15600 / 62 = 251.6,
  // read back as 252.
  const Case cases[] = {
      {15600, 15, 520, 15}, {15600, 25, 312, 25}, {15600, 29.97, 260, 30}, {15600, 24, 325, 24},
      {10400, 25, 208, 25}, {10400, 30, 173, 30},  // 10400 / 346 = 30.06, the nearest to 30
      {7800, 10, 390, 10},  {15600, 0.2, 7800, 1}, {15600, 1000, 31, 252},
  };
  for (const Case& c : cases) {
    const int b = zaf::capture::block_size_for(c.rate, c.wanted);
    EXPECT_EQ(b, c.block) << c.rate << " " << c.wanted;
    EXPECT_EQ(zaf::derive_frame_rate(int16_t(c.rate), int16_t(b)), c.fps) << c.rate << " " << c.wanted;
  }
}

TEST(CapturePlan, FrameCountFollowsTheLength) {
  zaf::capture::CapturePlan p;
  std::string error;
  // The 0 asks for no rate, so the source's 25 is used: 2 s x 25 = 50 frames.
  ASSERT_TRUE(zaf::capture::plan_capture(15600, 0, 25, 2.0, p, error));
  EXPECT_EQ(p.block_size, 312);
  EXPECT_EQ(p.frame_count, 50);
  EXPECT_DOUBLE_EQ(p.frame_seconds, 0.04);
  EXPECT_FALSE(p.cut_to_max);

  // A rate asked for wins over the source's: 8, not 25, and 10400 / (2 x 8) = 650.
  ASSERT_TRUE(zaf::capture::plan_capture(10400, 8, 25, 1.0, p, error));
  EXPECT_EQ(p.frame_rate, 8);
  EXPECT_EQ(p.block_size, 650);
  EXPECT_EQ(p.frame_count, 8);

  ASSERT_TRUE(zaf::capture::plan_capture(15600, 0, 0, 0.001, p, error));  // no rate: 15, one frame
  EXPECT_EQ(p.frame_rate, zaf::capture::kFallbackFrameRate);
  EXPECT_EQ(p.frame_count, 1);

  // p still holds the uncut plan from just above, which gives no note.
  EXPECT_EQ(zaf::capture::cut_note(p), "");
  // 3600 s x 30 = 108000 frames, far over the limit.
  ASSERT_TRUE(zaf::capture::plan_capture(15600, 0, 30, 3600, p, error));  // an hour at 30
  EXPECT_EQ(p.frame_count, zaf::kMaxFrames);
  EXPECT_TRUE(p.cut_to_max);
  // 32767 frames at 30 per second last 1092.2 s.
  EXPECT_EQ(zaf::capture::cut_note(p), "longer than 32767 frames; the capture ends after 1092.2 s");
}

// A length that is none is refused by both planners before anything is planned; one too
// long for a capture is cut.
TEST(CapturePlan, LengthsThatAreNone) {
  const struct {
    double seconds;
    const char* error;
  } cases[] = {{std::nan(""), "does not say how long it lasts"},
               {HUGE_VAL, "does not say how long it lasts"},
               {-HUGE_VAL, "does not say how long it lasts"},
               {-0.5, "says it lasts -0.50 s"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    zaf::capture::CapturePlan p;
    std::string error;
    EXPECT_FALSE(zaf::capture::plan_capture(15600, 0, 25, c.seconds, p, error));
    EXPECT_EQ(error, c.error);
    error.clear();
    // The exact planner must give the same words, and p keeps its initial count of 0 after both
    // refusals.
    EXPECT_FALSE(zaf::capture::plan_exact_capture(zaf::capture::SoundRoute::kept, 10400, 0, 25,
                                                  c.seconds, p, error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(p.frame_count, 0);
  }
  zaf::capture::CapturePlan p;
  std::string error;
  // 1e300 is finite, so it counts as a length, though its frame count fits no int; the result has
  // to be the limit, not an overflowed conversion.
  ASSERT_TRUE(zaf::capture::plan_exact_capture(zaf::capture::SoundRoute::kept, 10400, 0, 25, 1e300, p, error));
  EXPECT_EQ(p.frame_count, zaf::kMaxFrames);
  EXPECT_TRUE(p.cut_to_max);
}

// The limit itself: a source of exactly the largest count is whole, one frame more is cut.
TEST(CapturePlan, FrameLimitAtItsEdge) {
  const struct {
    int frames;
    int planned;
    bool cut;
  } cases[] = {{zaf::kMaxFrames - 1, zaf::kMaxFrames - 1, false},
               {zaf::kMaxFrames, zaf::kMaxFrames, false},
               {zaf::kMaxFrames + 1, zaf::kMaxFrames, true}};
  for (const auto& c : cases) {
    zaf::capture::CapturePlan p;
    std::string error;
    // 0.04 s is one frame at 25 per second. The product may be a rounding error off a whole number
    // of frames, which must not add or lose one at the limit.
    ASSERT_TRUE(zaf::capture::plan_capture(15600, 25, 25, c.frames * 0.04, p, error)) << error;
    EXPECT_EQ(p.frame_count, c.planned) << c.frames;
    EXPECT_EQ(p.cut_to_max, c.cut) << c.frames;
  }
}

// 200 would need 19.5 bytes a block. 20 bytes give 195 and 19 give about 205.3, so 195 is the
// nearest. A rate asked for is refused when it cannot be met.
TEST(CapturePlan, RefusesAFrameRateTheBlocksCannotMake) {
  zaf::capture::CapturePlan p;
  std::string error;
  EXPECT_FALSE(zaf::capture::plan_capture(7800, 200, 25, 1, p, error));
  EXPECT_EQ(error, "200 frames per second cannot be made at 7800 Hz (the nearest is 195)");
}

// 0 is the answer for a rate that has no code.
TEST(CapturePlan, RateCodes) {
  EXPECT_EQ(zaf::capture::rate_code_for(7800), 2);
  EXPECT_EQ(zaf::capture::rate_code_for(10400), 3);
  EXPECT_EQ(zaf::capture::rate_code_for(15600), 4);
  EXPECT_EQ(zaf::capture::rate_code_for(0), 0);
  EXPECT_EQ(zaf::capture::rate_code_for(44100), 0);
}

}  // namespace
