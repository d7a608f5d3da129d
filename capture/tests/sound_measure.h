// Measuring a clip's sound against what it was made from: a tone's frequency and level, the
// signal-to-noise ratio after alignment with the best gain, and a band-limited resampler to
// bring the source to the clip's rate first. Samples are mono, full scale +-1 (or any one
// scale for both sides of a comparison).
#pragma once

#include <span>
#include <vector>

namespace soundtest {

// The frequency of the strongest tone within 2 % of guess, to far better than 0.01 %.
double tone_frequency(std::span<const float> x, int rate, double guess);

// The amplitude of the tone at frequency f (a sine of amplitude A gives A), windowed.
double tone_level(std::span<const float> x, int rate, double f);

// The mean of x.
double mean_of(std::span<const float> x);

struct Comparison {
  double snr_db = 0;
  int lag = 0;      // got[i + lag] is compared with reference[i]
  double gain = 0;  // the best gain on got
};

// got aligned on reference by cross-correlation within +-max_lag samples, then the SNR of
// reference against the best-gained got over the samples both hold.
Comparison compare_sound(std::span<const float> reference, std::span<const float> got,
                         int max_lag);

// The SNR of reference against got as they stand (no lag, gain 1).
double snr_db(std::span<const float> reference, std::span<const float> got);

// x at rate from, resampled to rate to and band-limited below to / 2 (windowed sinc).
std::vector<float> resample(std::span<const float> x, int from, int to);

}  // namespace soundtest
