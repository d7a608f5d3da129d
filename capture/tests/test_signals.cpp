/*
 * Builds test signals sample by sample and scales them to a wanted level. The speech-like signal
 * runs a pulse or noise source through three parallel resonators, sums them, applies a syllable
 * envelope and finally sets the RMS level over the whole buffer. Resonator state carries over from
 * syllable to syllable, and all randomness comes from one seeded generator, so the order of draws
 * is part of the result.
 */
#include "capture/tests/test_signals.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <random>

namespace soundtest {

namespace {

constexpr double kPi = std::numbers::pi;

// A two-pole resonance at frequency f with bandwidth bw, gain 1 at its peak.
struct Resonator {
  double a1 = 0, a2 = 0, gain = 0, y1 = 0, y2 = 0;
  // Changes the coefficients only and keeps y1 and y2, so a formant can glide in mid-signal
  // without the filter restarting. The gain is the inverse of the response at f, which is what
  // makes the peak 1.
  void tune(double f, double bw, int rate) {
    const double r = std::exp(-kPi * bw / rate), w = 2 * kPi * f / rate;
    a1 = 2 * r * std::cos(w);
    a2 = -r * r;
    gain = (1 - r) * std::sqrt(1 - 2 * r * std::cos(2 * w) + r * r);
  }
  double run(double x) {
    const double y = gain * x + a1 * y1 + a2 * y2;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// Vowels as their first three formants (Hz).
constexpr std::array<std::array<double, 3>, 5> kVowels = {{
    {730, 1090, 2440}, {270, 2290, 3010}, {530, 1840, 2480}, {570, 840, 2410}, {300, 870, 2240}}};
constexpr std::array<double, 3> kBandwidths = {80, 100, 150};
constexpr double kOnsetSeconds = 0.004, kBurstSeconds = 0.015;

}  // namespace

std::vector<float> tone(int rate, double seconds, double frequency, double amplitude) {
  std::vector<float> x(size_t(std::lround(seconds * rate)));
  for (size_t i = 0; i < x.size(); ++i)
    x[i] = float(amplitude * std::sin(2 * kPi * frequency * double(i) / rate));
  return x;
}

std::vector<float> speech_like(int rate, double seconds, double rms_db, uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> uniform(0, 1);
  std::normal_distribution<double> normal(0, 1);
  std::vector<float> x(size_t(std::lround(seconds * rate)));
  std::array<Resonator, 3> formants;
  double last_noise = 0, phase = 0, pitch = 110 + 40 * uniform(random);
  double syllable_left = 0, syllable_length = 1, vowel_mix = 0;
  size_t vowel = 0, next_vowel = 1;
  bool voiced = true, pause = false, burst = false;
  for (size_t i = 0; i < x.size(); ++i) {
    // syllable_left starts at 0, so the first sample already opens a syllable.
    if (syllable_left <= 0) {  // a new syllable: a vowel, a hiss or a pause, 80-300 ms
      syllable_length = syllable_left = 0.08 + 0.22 * uniform(random);
      // The new syllable begins on the vowel the last one was gliding toward, which keeps the
      // formants continuous.
      vowel = next_vowel;
      next_vowel = size_t(uniform(random) * kVowels.size()) % kVowels.size();
      const double kind = uniform(random);
      // One draw decides the kind: below 0.15 a pause, from there to 0.3 a hiss, otherwise voiced.
      pause = kind < 0.15;
      voiced = kind >= 0.3;
      burst = uniform(random) < 0.4;
    }
    syllable_left -= 1.0 / rate;
    const double through = 1 - syllable_left / syllable_length;
    // Sample 0 must pass here, since an untuned resonator has gain 0. Squaring holds the glide
    // back: halfway through, the mix is only 0.25.
    if (i % 64 == 0) {  // the vowel glides toward the next one
      vowel_mix = through * through;
      for (size_t k = 0; k < 3; ++k)
        formants[k].tune(kVowels[vowel][k] * (1 - vowel_mix) + kVowels[next_vowel][k] * vowel_mix,
                         kBandwidths[k], rate);
      pitch = std::clamp(pitch * (1 + 0.002 * normal(random)), 80.0, 220.0);
    }
    double source;
    if (voiced) {  // glottal pulses: a slow opening and a sudden closure
      phase += pitch / rate;
      if (phase >= 1) phase -= 1;
      source = phase < 0.6 ? phase / 0.6 : 0.0;
    } else {  // hiss, mostly high
      const double white = normal(random);
      source = 0.5 * (white - last_noise);
      last_noise = white;
    }
    // Syllables start at once (a few milliseconds) and fade; some open with a burst.
    const double since = syllable_length - syllable_left;
    // The fade ends at 0.3 of full level, not at silence. In a pause the resonators still run and
    // only their output is muted.
    const double envelope = pause ? 0 : std::min(1.0, since / kOnsetSeconds) * (1 - 0.7 * through);
    if (burst && since < kBurstSeconds) source += 2 * normal(random);
    double y = 0;
    for (size_t k = 0; k < 3; ++k) y += formants[k].run(source);
    x[i] = float(y * envelope);
  }
  set_rms_db(x, rms_db);
  return x;
}

double rms_db_of(const std::vector<float>& x) {
  double sum = 0;
  for (float v : x) sum += double(v) * v;
  return 10 * std::log10(sum / double(x.size()));
}

void set_rms_db(std::vector<float>& x, double rms_db) {
  // Going from -26 to -20 dB gives 10^(6/20), about 2. x needs a nonzero sample, because silence
  // measures minus infinity.
  const double scale = std::pow(10.0, (rms_db - rms_db_of(x)) / 20);
  for (float& v : x) v = float(v * scale);
}

}  // namespace soundtest
