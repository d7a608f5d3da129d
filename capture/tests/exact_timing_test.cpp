// The exact timing plan, held to what the chain's own cores make of a tone: for every source
// frame rate from 1 to 240 and every clip rate and route, the clip keeps the tone's pitch,
// lasts as long as the source, and shows no clicks at the frame rate.
#include "capture/exact_timing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "capture/sound_encoder.h"
#include "capture/tests/chain_sound.h"
#include "formats/kom.h"
#include "capture/tests/sound_measure.h"
#include "capture/tests/test_signals.h"

namespace {

namespace capture = zaf::capture;

using capture::ClipTiming;
using capture::SoundRoute;

struct RouteCase {
  SoundRoute route;
  int clip_rate;
  const char* name;
};
void PrintTo(const RouteCase& rc, std::ostream* os) { *os << rc.name; }

constexpr RouteCase kRoutes[] = {
    {SoundRoute::kept, 10400, "10400 Hz"},
    {SoundRoute::kept, 15600, "15600 Hz"},
    {SoundRoute::rate_change, 10400, "15600 Hz rate-changed to 10400 Hz"},
    {SoundRoute::thinned, 10400, "15600 Hz thinned to 10400 Hz"},
};

constexpr double kTone = 440, kToneAmplitude = 0.5, kSeconds = 1.5;
constexpr double kMaxPitchError = 0.001;
constexpr double kClickMarginDb = 30;
constexpr double kResolvableHz = 4;  // the measuring window's main lobe is narrower

double db(double ratio) { return 20 * std::log10(ratio); }

constexpr int kQuantisedHarmonics = 48;  // harmonics of the four-bit tone worth avoiding

// Whether f lies near a harmonic of the tone, folded into the band by the clip's rate: the
// four-bit levels make those of the tone itself, with or without frames.
bool near_tone_harmonic(double f, int clip_rate) {
  for (int n = 1; n <= kQuantisedHarmonics; ++n) {
    const double folded = std::abs(std::remainder(n * kTone, double(clip_rate)));
    if (std::abs(f - folded) < kResolvableHz) return true;
  }
  return false;
}

// The frequencies where a sample dropped or repeated once a frame would show: the tone's
// sidebands at multiples of the frame rate, and the frame rate's own harmonics, leaving out
// the ones too near the tone's own harmonics to tell apart.
std::vector<double> click_frequencies(double frame_rate, int clip_rate) {
  std::vector<double> found;
  for (int k = 1; k <= 2; ++k) {
    for (double f : {kTone - k * frame_rate, kTone + k * frame_rate, k * frame_rate}) {
      if (f < kResolvableHz || f > clip_rate / 2.0 - kResolvableHz) continue;
      if (!near_tone_harmonic(f, clip_rate)) found.push_back(f);
    }
  }
  return found;
}

class EverySourceRate : public testing::TestWithParam<RouteCase> {};

TEST_P(EverySourceRate, KeepsPitchAndLengthAndGivesNoClicks) {
  const RouteCase& rc = GetParam();
  {
    for (int fps = 1; fps <= 240; ++fps) {
      SCOPED_TRACE(std::string(rc.name) + ", source at " + std::to_string(fps) + " fps");
      ClipTiming t;
      ASSERT_TRUE(capture::plan_exact_timing(rc.route, rc.clip_rate, fps, t));
      const int frames = std::max(1, int(std::lround(kSeconds / t.frame_seconds())));
      const int64_t capture_samples = int64_t(frames) * 2 * t.block_size;
      const std::vector<float> targets = capture::targets_of(soundtest::tone(
          t.clip_rate, double(capture_samples + capture::kLeadSamples) / t.capture_rate, kTone,
          kToneAmplitude));
      const std::vector<uint8_t> adpcm =
          capture::encode_clip_sound(targets, capture_samples, {rc.route, 1});
      const soundtest::ClipSound clip = soundtest::chain_sound(adpcm, t, frames);

      // The muxer takes exactly a frame's sound a frame, and finds it all there.
      ASSERT_EQ(clip.frames, frames);
      ASSERT_EQ(2 * clip.block_length, t.samples_per_frame);
      EXPECT_EQ(clip.decoded_samples, capture::outputs_of(rc.route, capture_samples));
      EXPECT_GE(clip.decoded_samples, int64_t(frames) * t.samples_per_frame);
      EXPECT_LE(clip.decoded_samples, int64_t(frames) * t.samples_per_frame + 2);
      const double seconds = double(clip.samples.size()) / clip.sample_rate;
      EXPECT_LE(std::abs(seconds - kSeconds), t.frame_seconds());

      const std::vector<float> sound = soundtest::full_scale(clip.samples);
      const double pitch = soundtest::tone_frequency(sound, clip.sample_rate, kTone);
      EXPECT_LT(std::abs(pitch / kTone - 1), kMaxPitchError) << "tone at " << pitch << " Hz";
      const double level = soundtest::tone_level(sound, clip.sample_rate, kTone);
      for (double f : click_frequencies(t.exact_frame_rate(), clip.sample_rate))
        EXPECT_LT(db(soundtest::tone_level(sound, clip.sample_rate, f) / level), -kClickMarginDb)
            << "at " << f << " Hz, frame rate " << t.exact_frame_rate();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Routes, EverySourceRate, testing::ValuesIn(kRoutes),
                         [](const testing::TestParamInfo<RouteCase>& info) {
                           return std::to_string(int(info.param.route)) + "_" +
                                  std::to_string(info.param.clip_rate);
                         });

// The choice among the exact rates: the nearest to the source, or the nearest lower one when
// the nearest is more than 10 % away; and what the plan gives is exact by the converters' own
// arithmetic.
TEST(ExactTiming, PicksTheNearestExactRateOrTheNearestLowerOne) {
  for (const RouteCase& rc : kRoutes) {
    SCOPED_TRACE(rc.name);
    const std::vector<ClipTiming> all = capture::exact_timings(rc.route, rc.clip_rate);
    ASSERT_FALSE(all.empty());
    for (const ClipTiming& t : all) {
      EXPECT_EQ(t.frame_rate, zaf::derive_frame_rate(int16_t(t.capture_rate), int16_t(t.block_size)));
      EXPECT_EQ(rc.clip_rate / t.frame_rate, t.samples_per_frame);  // an even share, none left over
      EXPECT_EQ(t.samples_per_frame % 2, 0);
    }
    for (double fps : {1.0, 7.5, 15.0, 23.976, 25.0, 29.97, 50.0, 59.94, 187.0, 240.0}) {
      ClipTiming t;
      ASSERT_TRUE(capture::plan_exact_timing(rc.route, rc.clip_rate, fps, t));
      double nearest = 1e9, lower = 0;
      for (const ClipTiming& c : all) {
        const double r = c.exact_frame_rate();
        if (std::abs(r - fps) < std::abs(nearest - fps)) nearest = r;
        if (r <= fps) lower = std::max(lower, r);
      }
      const double want = std::abs(nearest - fps) / fps > capture::kMaxRateMiss && lower > 0 ? lower : nearest;
      EXPECT_DOUBLE_EQ(t.exact_frame_rate(), want) << fps << " fps";
    }
  }
  ClipTiming t;
  EXPECT_FALSE(capture::plan_exact_timing(SoundRoute::thinned, 15600, 25, t));
  EXPECT_FALSE(capture::plan_exact_timing(SoundRoute::kept, 7800, 25, t));
}

// A clip's frame rate more than 0.5 % from the one wanted (asked for, else the source's) is
// noted, with the other clip rate where that one keeps within it.
TEST(ExactTiming, RatesMissedAndTheClipRateThatKeepsThem) {
  struct Case {
    int clip_rate, fps;
    double source_fps;
    bool missed;
    const char* made;
    int keeping_rate;
  };
  const Case cases[] = {
      {10400, 24, 0, true, "23.01", 15600},      {15600, 24, 0, false, "24", 0},
      {10400, 0, 23.976, true, "23.01", 15600},  {10400, 24, 30, true, "23.01", 15600},
      {10400, 0, 29.97, false, "30.06", 0},      {10400, 25, 0, false, "25", 0},
      {10400, 255, 0, true, "236.36", 0},        {15600, 255, 0, true, "236.36", 0},
      {15600, 16, 0, true, "15", 10400},         {15600, 9, 0, true, "8", 0},
      {10400, 60, 0, true, "59.09", 15600},      {10400, 1, 0, false, "1", 0},
      {10400, 0, 0, false, "14.02", 0},  // a source without a rate: nothing was wanted
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.clip_rate) + " Hz, --fps " + std::to_string(c.fps) + ", source " +
                 std::to_string(c.source_fps));
    capture::CapturePlan plan;
    std::string error;
    ASSERT_TRUE(capture::plan_exact_capture(SoundRoute::kept, c.clip_rate, c.fps, c.source_fps, 2,
                                            plan, error));
    EXPECT_EQ(capture::frame_rate_text(1 / plan.frame_seconds), c.made);
    capture::RateMiss miss;
    EXPECT_EQ(capture::rate_missed(c.clip_rate, c.fps, c.source_fps, plan, miss), c.missed);
    if (!c.missed) continue;
    EXPECT_EQ(miss.wanted, c.fps > 0 ? c.fps : c.source_fps);
    EXPECT_DOUBLE_EQ(miss.made, 1 / plan.frame_seconds);
    EXPECT_EQ(miss.clip_rate, c.clip_rate);
    EXPECT_EQ(miss.keeping_rate, c.keeping_rate);
  }
}

}  // namespace
