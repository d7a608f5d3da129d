// Loudness normalisation: the meter reads known levels and leaves silence out, one gain
// brings a clip to the target with its shape kept, the limiter holds every peak under the
// ceiling with a gain that moves smoothly, and compression only evens levels when asked.
#include "capture/loudness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "capture/tests/sound_measure.h"
#include "capture/tests/test_signals.h"

namespace {

namespace capture = zaf::capture;

constexpr int kRate = 10400;

double peak_of(const std::vector<float>& x) {
  double p = 0;
  for (float v : x) p = std::max(p, double(std::abs(v)));
  return p;
}

TEST(Loudness, MeterReadsTheLevelOfWhatSoundsAndLeavesSilenceOut) {
  const std::vector<float> sine = soundtest::tone(kRate, 2.0, 440, 0.1);  // RMS -23.0 dB
  EXPECT_NEAR(capture::measure_loudness(sine, kRate), 20 * std::log10(0.1 / std::sqrt(2.0)), 0.05);
  // The same tone with as much silence again, and with a quiet hum 30 dB down: unchanged.
  std::vector<float> gapped = sine;
  gapped.insert(gapped.end(), sine.size(), 0.0f);
  EXPECT_NEAR(capture::measure_loudness(gapped, kRate), capture::measure_loudness(sine, kRate), 0.05);
  std::vector<float> hum = soundtest::tone(kRate, 2.0, 100, 0.1 / 31.6);
  gapped.insert(gapped.end(), hum.begin(), hum.end());
  EXPECT_NEAR(capture::measure_loudness(gapped, kRate), capture::measure_loudness(sine, kRate), 0.05);
  EXPECT_EQ(capture::measure_loudness(std::vector<float>(kRate, 0.0f), kRate), capture::kSilenceDb);
  // Fed piece by piece, the meter reads the same.
  capture::LoudnessMeter meter(kRate);
  for (size_t i = 0; i < gapped.size(); i += 777)
    meter.add(std::span(gapped).subspan(i, std::min<size_t>(777, gapped.size() - i)));
  EXPECT_DOUBLE_EQ(meter.loudness_db(), capture::measure_loudness(gapped, kRate));
}

TEST(Loudness, OneGainBringsTheClipToTheTargetWithItsShapeKept) {
  for (double level : {-40.0, -32.0, -20.0}) {
    SCOPED_TRACE(level);
    // A tone of steady level needs no limiting: the result is the source times one gain.
    const std::vector<float> source = soundtest::tone(kRate, 2.0, 300, std::pow(10.0, level / 20));
    std::vector<float> x = source;
    capture::normalise(x, kRate, {});
    EXPECT_NEAR(capture::measure_loudness(x, kRate), capture::LoudnessSettings{}.target_db, 0.05);
    const double gain = x[100] / source[100];
    for (size_t i = 0; i < x.size(); i += 97) ASSERT_NEAR(x[i], source[i] * gain, 1e-5);
  }
  // A clip louder than the target is turned down only until its peaks reach the ceiling, and
  // one whose peaks are under it already is left as it is.
  std::vector<float> loud = soundtest::tone(kRate, 2.0, 300, 0.99);
  capture::normalise(loud, kRate, {});
  EXPECT_NEAR(peak_of(loud), capture::LoudnessSettings{}.ceiling, 1e-4);
  std::vector<float> half = soundtest::tone(kRate, 2.0, 300, 0.5), as_made = half;
  capture::normalise(half, kRate, {});
  EXPECT_EQ(half, as_made);
  // Turned off, nothing changes; silence stays silence.
  std::vector<float> quiet = soundtest::tone(kRate, 1.0, 300, 0.01), kept = quiet;
  capture::normalise(quiet, kRate, {.enabled = false});
  EXPECT_EQ(quiet, kept);
  std::vector<float> silence(kRate, 0.0f);
  capture::normalise(silence, kRate, {});
  EXPECT_EQ(peak_of(silence), 0.0);
}

TEST(Loudness, LimiterHoldsPeaksUnderTheCeilingWithASmoothGain) {
  // Speech-like sound raised past the ceiling: its peaks are held, smoothly.
  for (uint32_t seed : {1u, 2u}) {
    const std::vector<float> source = soundtest::speech_like(kRate, 3.0, -30, seed);
    std::vector<float> x = source;
    const capture::LoudnessSettings settings;
    capture::normalise(x, kRate, settings);
    EXPECT_LE(peak_of(x), settings.ceiling + 1e-6);
    const double gain = capture::normalising_gain(capture::measure_loudness(source, kRate), settings);
    ASSERT_GT(peak_of(source) * gain, 1.5 * settings.ceiling);  // the limiter had work to do
    // The gain applied, sample by sample, never jumps: no more than 2 % from one sample to
    // the next (a clipper would jump from 1 to the ceiling over the peak).
    auto applied = [&](size_t i) { return x[i] / (source[i] * gain); };
    auto readable = [&](size_t i) { return std::abs(source[i]) * gain > 0.05; };
    int jumps = 0;
    for (size_t i = 1; i < x.size(); ++i) {
      if (!readable(i) || !readable(i - 1)) continue;
      EXPECT_LE(applied(i), 1.0 + 1e-5);
      if (std::abs(applied(i) - applied(i - 1)) > 0.02 && ++jumps < 5) ADD_FAILURE() << "gain jumps at " << i;
    }
    // And it keeps the shape: the limited sound against the gained source, best gain.
    EXPECT_GT(soundtest::compare_sound(source, x, 0).snr_db, 8.0);
  }
}

TEST(Loudness, CompressionOnlyWhenAskedEvensLoudAndQuiet) {
  // Two passages 20 dB apart.
  std::vector<float> x = soundtest::tone(kRate, 1.0, 300, 0.3);
  const std::vector<float> quiet = soundtest::tone(kRate, 1.0, 300, 0.03);
  x.insert(x.end(), quiet.begin(), quiet.end());
  auto spread_db = [](const std::vector<float>& s) {
    const std::span<const float> all(s), loud = all.first(s.size() / 2), soft = all.last(s.size() / 2);
    return capture::measure_loudness(loud, kRate) - capture::measure_loudness(soft, kRate);
  };
  std::vector<float> plain = x, evened = x;
  capture::normalise(plain, kRate, {});
  capture::normalise(evened, kRate, {.compress = true});
  EXPECT_NEAR(spread_db(plain), 20.0, 0.1);
  EXPECT_LT(spread_db(evened), 12.0);
  EXPECT_NEAR(capture::measure_loudness(evened, kRate), capture::LoudnessSettings{}.target_db, 0.5);
}

}  // namespace
