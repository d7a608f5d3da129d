#include "capture/sound_resampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "capture/tests/sound_measure.h"
#include "capture/tests/test_signals.h"

namespace {

using zaf::capture::SoundResampler;

constexpr double kPi = 3.14159265358979323846;

struct Rates {
  int from, to;
};

// The rates sources come at to the capture's, up and down, and one whose ratio has too many
// phases to table one by one.
const Rates kRates[] = {{44100, 15600}, {48000, 15600}, {44100, 10400}, {48000, 10400},
                        {48000, 7800},  {22050, 15600}, {8000, 15600},  {44056, 15600}};

std::vector<float> whole(std::span<const float> mono, int from, int to) {
  SoundResampler r(from, to);
  std::vector<float> out;
  r.add_mono(mono, out);
  r.flush(out);
  return out;
}

double max_difference(std::span<const float> a, std::span<const float> b) {
  double worst = 0;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) worst = std::max(worst, std::abs(double(a[i]) - b[i]));
  return worst;
}

// Noise at speech's level with a loud tone near the top of the source's band.
std::vector<float> busy_sound(int rate, double seconds) {
  std::vector<float> x = soundtest::speech_like(rate, seconds, -20, 7);
  const std::vector<float> high = soundtest::tone(rate, seconds, 0.45 * rate, 0.3);
  for (size_t i = 0; i < x.size(); ++i) x[i] += high[i];
  return x;
}

TEST(SoundResampler, PolyphaseFilterGivesTheDirectSumsAndTheirCount) {
  for (const Rates r : kRates) {
    SCOPED_TRACE(std::to_string(r.from) + " -> " + std::to_string(r.to));
    const std::vector<float> x = busy_sound(r.from, 0.3);
    const std::vector<float> fast = whole(x, r.from, r.to);
    const std::vector<float> direct = zaf::capture::resample_directly(x, r.from, r.to);
    const size_t count = size_t((int64_t(x.size()) * r.to + r.from - 1) / r.from);
    EXPECT_EQ(fast.size(), count);
    EXPECT_EQ(direct.size(), count);
    // Phases between table rows are interpolated: a little further from the direct sums.
    EXPECT_LT(max_difference(fast, direct), r.from == 44056 ? 2e-5 : 2e-6);
  }
}

TEST(SoundResampler, ToneKeepsItsLevelFrequencyAndTiming) {
  // Tones in the pass band come out as the same sine at the output's times: no delay, no
  // change of level; the first and last samples, near the source's edges, are left out.
  for (const Rates r : kRates) {
    const double nyquist = std::min(r.from, r.to) / 2.0;
    for (const double f : {440.0, 0.85 * nyquist}) {
      SCOPED_TRACE(std::to_string(r.from) + " -> " + std::to_string(r.to) + " at " + std::to_string(f));
      const std::vector<float> y = whole(soundtest::tone(r.from, 1.0, f, 0.5), r.from, r.to);
      double worst = 0;
      for (size_t n = 200; n + 200 < y.size(); ++n)
        worst = std::max(worst, std::abs(y[n] - 0.5 * std::sin(2 * kPi * f * double(n) / r.to)));
      EXPECT_LT(worst, 0.5 * 0.012);  // within 0.1 dB of the tone, at its place
      EXPECT_NEAR(soundtest::tone_frequency(y, r.to, f), f, 1e-3 * f / 100);
    }
  }
}

TEST(SoundResampler, ToneAboveTheNewNyquistFrequencyDoesNotAlias) {
  struct Case {
    int from, to;
    double f;
  } cases[] = {{48000, 15600, 8200}, {48000, 15600, 12000}, {44100, 10400, 5600},
               {44100, 10400, 15000}, {44100, 15600, 20000}};
  for (const Case c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to) + " at " + std::to_string(c.f));
    const std::vector<float> y = whole(soundtest::tone(c.from, 1.0, c.f, 1.0), c.from, c.to);
    // Where it would fold to, and the output as a whole, away from the source's edges.
    const double folded = std::abs(c.f - c.to * std::round(c.f / c.to));
    const std::span<const float> middle = std::span(y).subspan(1000, y.size() - 2000);
    EXPECT_LT(20 * std::log10(soundtest::tone_level(middle, c.to, folded)), -85);
    double power = 0;
    for (float v : middle) power += double(v) * v;
    EXPECT_LT(10 * std::log10(power / double(middle.size()) * 2), -80);
  }
}

TEST(SoundResampler, OutputDoesNotDependOnHowTheInputIsCut) {
  for (const Rates r : {Rates{44100, 10400}, Rates{44056, 15600}, Rates{15600, 15600}}) {
    SCOPED_TRACE(std::to_string(r.from) + " -> " + std::to_string(r.to));
    const std::vector<float> x = busy_sound(r.from, 2.0);
    const std::vector<float> expected = whole(x, r.from, r.to);
    // Pieces from nothing to more than the filter spans and the input let go at once.
    for (const size_t piece : {size_t(1), size_t(0), size_t(7), size_t(1024), size_t(40000)}) {
      SoundResampler resampler(r.from, r.to);
      std::vector<float> got;
      size_t at = 0, step = 0;
      while (at < x.size()) {
        const size_t n = std::min(x.size() - at, piece + (step++ % 5) * 113);
        resampler.add_mono(std::span(x).subspan(at, n), got);
        at += n;
      }
      resampler.flush(got);
      ASSERT_EQ(got, expected) << "pieces of about " << piece;
    }
  }
}

TEST(SoundResampler, MonoIsTheMeanOfTheChannels) {
  const std::vector<float> a = soundtest::tone(48000, 0.2, 440, 0.5), b = soundtest::speech_like(48000, 0.2, -20, 3);
  const std::vector<float> silence(a.size(), 0.0f);
  std::vector<float> mean(a.size()), six(a.size());
  for (size_t i = 0; i < a.size(); ++i) {
    mean[i] = (a[i] + b[i]) / 2;
    six[i] = (a[i] + b[i]) / 6;
  }
  struct Case {
    std::vector<const float*> planes;
    const std::vector<float>& mono;
  } cases[] = {{{a.data()}, a},
               {{a.data(), b.data()}, mean},
               // 5.1: every channel counts the same, the low-frequency one too.
               {{a.data(), silence.data(), silence.data(), b.data(), silence.data(), silence.data()}, six}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.planes.size());
    SoundResampler resampler(48000, 15600);
    std::vector<float> got;
    resampler.add(c.planes, a.size(), got);
    resampler.flush(got);
    EXPECT_LT(max_difference(got, whole(c.mono, 48000, 15600)), 1e-6);
  }
}

TEST(SoundResampler, SameRateLeavesTheSamplesAsTheyAre) {
  const std::vector<float> x = busy_sound(15600, 0.1);
  EXPECT_EQ(whole(x, 15600, 15600), x);
  EXPECT_EQ(zaf::capture::resample_directly(x, 15600, 15600), x);
}

TEST(SoundResampler, SamplesAreRoundedAndClippedTo16Bits) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const std::vector<float> in = {0.0f, 0.5f, -0.5f, 0.75f / 32768, -1.0f, 1.0f, 2.0f, -3.0f, nan, inf};
  std::vector<int16_t> out;
  zaf::capture::append_samples(in, out);
  EXPECT_EQ(out, (std::vector<int16_t>{0, 16384, -16384, 1, -32768, 32767, 32767, -32768, 0, 0}));
}

}  // namespace
