/*
 * Measures sounds by direct summation in double precision, keeping no state between calls. Tone
 * measures multiply the samples by a window once, then evaluate the spectrum of that product at
 * whatever frequency is asked for, so a tone need not fall on an FFT bin. Comparisons work on the
 * raw samples, either as they stand or at the lag and gain that explain most of the reference.
 * Resampling sums a windowed sinc around each output instant.
 */
#include "capture/tests/sound_measure.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace soundtest {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kSearchSpan = 0.02;
constexpr double kGridHz = 0.5;  // well inside the window's main lobe
constexpr int kRefineSteps = 30;
constexpr int kSincHalfWidth = 48;  // input samples either side at the lower rate
constexpr double kPassBand = 0.95;  // of the lower Nyquist frequency

// 4-term Blackman-Harris: sidelobes 92 dB down, so a tone does not hide its neighbours.
double window(size_t i, size_t n) {
  const double a = 2 * kPi * double(i) / double(n - 1);
  return 0.35875 - 0.48829 * std::cos(a) + 0.14128 * std::cos(2 * a) - 0.01168 * std::cos(3 * a);
}

// x times the window, once for all the frequencies a measure looks at.
std::vector<double> windowed(std::span<const float> x) {
  std::vector<double> w(x.size());
  for (size_t i = 0; i < x.size(); ++i) w[i] = window(i, x.size()) * double(x[i]);
  return w;
}

// Costs one pass over w per frequency: turn is the rotation per sample, so no sine or cosine is
// computed inside the loop.
std::complex<double> dtft(const std::vector<double>& w, int rate, double f) {
  const std::complex<double> turn = std::polar(1.0, -2 * kPi * f / rate);
  std::complex<double> phase = 1, sum = 0;
  for (size_t i = 0; i < w.size(); ++i) {
    sum += w[i] * phase;
    phase *= turn;
    if (i % 1024 == 0) phase /= std::abs(phase);  // keep the rotation on the unit circle
  }
  return sum;
}

double window_sum(size_t n) {
  double s = 0;
  for (size_t i = 0; i < n; ++i) s += window(i, n);
  return s;
}

// Falls from 1 at the centre to 0 at both ends (0.42 - 0.5 + 0.08), so the sinc is cut off without
// a jump.
double blackman(double t) {  // t in -1..1
  return 0.42 + 0.5 * std::cos(kPi * t) + 0.08 * std::cos(2 * kPi * t);
}

}  // namespace

double tone_frequency(std::span<const float> x, int rate, double guess) {
  const std::vector<double> w = windowed(x);
  auto power = [&](double f) { return std::norm(dtft(w, rate, f)); };
  double lo = guess * (1 - kSearchSpan), hi = guess * (1 + kSearchSpan);
  double best = lo, best_power = -1;
  // A guess of 440 spans 17.6 Hz, giving 35 steps of about 0.503 Hz. Below 12.5 Hz the division
  // gives 0, and the floor of 1 keeps the step finite.
  const int steps = std::max(1, int((hi - lo) / kGridHz));
  for (int k = 0; k <= steps; ++k) {
    const double f = lo + (hi - lo) * k / steps, p = power(f);
    if (p > best_power) best = f, best_power = p;
  }
  const double step = (hi - lo) / steps;
  lo = best - step;
  hi = best + step;
  // Golden-section search on the bracket around the best grid point: each pass keeps 0.618 of it,
  // so 30 passes shrink it about two million times. It relies on a single peak inside the bracket.
  const double g = (std::sqrt(5.0) - 1) / 2;
  for (int k = 0; k < kRefineSteps; ++k) {
    const double a = hi - g * (hi - lo), b = lo + g * (hi - lo);
    if (power(a) > power(b)) hi = b;
    else lo = a;
  }
  return (lo + hi) / 2;
}

double tone_level(std::span<const float> x, int rate, double f) {
  // A real sine splits into halves at +f and -f, hence the 2; dividing by the window's sum undoes
  // its attenuation.
  return 2 * std::abs(dtft(windowed(x), rate, f)) / window_sum(x.size());
}

double mean_of(std::span<const float> x) {
  double s = 0;
  for (float v : x) s += v;
  return x.empty() ? 0 : s / double(x.size());
}

Comparison compare_sound(std::span<const float> reference, std::span<const float> got,
                         int max_lag) {
  Comparison best;
  double best_score = -1;
  for (int lag = -max_lag; lag <= max_lag; ++lag) {
    double ry = 0, yy = 0, rr = 0;
    for (size_t i = 0; i < reference.size(); ++i) {
      const int64_t j = int64_t(i) + lag;
      if (j < 0 || j >= int64_t(got.size())) continue;
      ry += double(reference[i]) * got[size_t(j)];
      yy += double(got[size_t(j)]) * got[size_t(j)];
      rr += double(reference[i]) * reference[i];
    }
    // No overlap, or silence on either side, would divide by zero below.
    if (yy <= 0 || rr <= 0) continue;
    // The share of the reference the best gain explains; the SNR follows from it.
    const double explained = ry * ry / (yy * rr);
    // A negative correlation is an inverted match and is passed over; if no lag qualifies, the
    // result keeps its zeros.
    if (ry > 0 && explained > best_score) {
      best_score = explained;
      best.lag = lag;
      best.gain = ry / yy;
      // An explained share of 0.99 gives 20 dB; 300 stands in for infinity when the match is
      // exact.
      best.snr_db = explained >= 1 ? 300 : -10 * std::log10(1 - explained);
    }
  }
  return best;
}

double snr_db(std::span<const float> reference, std::span<const float> got) {
  double signal = 0, noise = 0;
  const size_t n = std::min(reference.size(), got.size());
  for (size_t i = 0; i < n; ++i) {
    signal += double(reference[i]) * reference[i];
    noise += (double(reference[i]) - got[i]) * (double(reference[i]) - got[i]);
  }
  return noise > 0 ? 10 * std::log10(signal / noise) : 300;
}

std::vector<float> resample(std::span<const float> x, int from, int to) {
  const double cutoff = kPassBand * std::min(from, to) / 2.0;  // Hz
  // The kernel widens when the rate drops: 48000 to 15600 reaches about 147.7 input samples each
  // side, with the cutoff at 7410 Hz.
  const double half_width = double(kSincHalfWidth) * from / std::min(from, to);  // input samples
  const size_t n = size_t(double(x.size()) * to / from);
  std::vector<float> out(n);
  for (size_t k = 0; k < n; ++k) {
    const double centre = double(k) * from / to;
    // Samples beyond either end count as zero, so output near the edges is weakened.
    const int64_t first = std::max<int64_t>(0, int64_t(std::ceil(centre - half_width)));
    const int64_t last = std::min<int64_t>(int64_t(x.size()) - 1, int64_t(centre + half_width));
    double sum = 0;
    for (int64_t i = first; i <= last; ++i) {
      const double t = double(i) - centre;
      const double arg = 2 * cutoff / from * t;
      const double sinc = t == 0 ? 1 : std::sin(kPi * arg) / (kPi * arg);
      // The factor 2 * cutoff / from scales the kernel to a sum of about 1, which keeps levels
      // unchanged.
      sum += double(x[size_t(i)]) * 2 * cutoff / from * sinc * blackman(t / half_width);
    }
    out[k] = float(sum);
  }
  return out;
}

}  // namespace soundtest
