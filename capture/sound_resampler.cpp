#include "capture/sound_resampler.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace zaf::capture {

namespace {

constexpr double kPi = 3.14159265358979323846;
// The kernel's cut-off (its half-amplitude point), of the lower rate's Nyquist frequency;
// with its half width and the window's shape it puts the pass band's end at 0.9 and the stop
// band's start at 1.0 of that frequency.
constexpr double kCutoff = 0.95;
constexpr double kKaiserBeta = 8.96;  // about 90 dB down in the stop band
// Phases tabled one row each up to this many; past it, the table holds this many rows and
// a phase between two rows is interpolated between them.
constexpr int64_t kMostPhases = 1024;
constexpr int kTapGroup = 8;  // taps are summed in groups of this many
// Input no output sample needs any more is let go once there is this much of it.
constexpr int64_t kLetGo = 16384;

double bessel_i0(double x) {
  double sum = 1, term = 1;
  for (int k = 1; term > 1e-12 * sum; ++k) {
    term *= (x / (2 * k)) * (x / (2 * k));
    sum += term;
  }
  return sum;
}

// The low-pass kernel between the two rates, d in input samples from its centre.
struct Kernel {
  Kernel(int from, int to) {
    const double lower = std::min(from, to);
    cutoff = kCutoff * lower / 2 / from;
    half = double(kResamplerHalfWidth) * from / lower;
  }
  double at(double d) const {
    if (std::abs(d) >= half) return 0;
    const double x = 2 * cutoff * d;
    const double sinc = x == 0 ? 1 : std::sin(kPi * x) / (kPi * x);
    const double r = d / half;
    return 2 * cutoff * sinc * bessel_i0(kKaiserBeta * std::sqrt(1 - r * r)) / window_peak;
  }
  double cutoff;  // cycles per input sample
  double half;    // input samples
  double window_peak = bessel_i0(kKaiserBeta);
};

float dot(const float* c, const float* x, int n) {
  float acc[kTapGroup] = {};
  for (int m = 0; m < n; m += kTapGroup)
    for (int k = 0; k < kTapGroup; ++k) acc[k] += c[m + k] * x[m + k];
  return ((acc[0] + acc[1]) + (acc[2] + acc[3])) + ((acc[4] + acc[5]) + (acc[6] + acc[7]));
}

int64_t outputs_for(int64_t inputs, int64_t up, int64_t down) { return (inputs * up + down - 1) / down; }

}  // namespace

void mix_to_mono(std::span<const float* const> planes, size_t frames, float* mono) {
  if (planes.empty()) {
    std::fill(mono, mono + frames, 0.0f);
    return;
  }
  std::copy(planes[0], planes[0] + frames, mono);
  for (size_t c = 1; c < planes.size(); ++c)
    for (size_t i = 0; i < frames; ++i) mono[i] += planes[c][i];
  if (planes.size() > 1) {
    const float scale = 1.0f / float(planes.size());
    for (size_t i = 0; i < frames; ++i) mono[i] *= scale;
  }
}

SoundResampler::SoundResampler(int from, int to) : from_(from), to_(to) {
  const int64_t common = std::gcd(int64_t(from), int64_t(to));
  up_ = to / common;
  down_ = from / common;
  if (from == to) return;
  const Kernel kernel(from, to);
  reach_ = int(std::ceil(kernel.half)) + 1;
  taps_ = (2 * reach_ + kTapGroup - 1) / kTapGroup * kTapGroup;
  phases_ = int(std::min(up_, kMostPhases));
  table_.resize(size_t(phases_ + 1) * size_t(taps_));
  // Row r is for an output sample r / phases_ of an input sample past the input at
  // floor(its position), which tap reach_ - 1 takes; each row sums to 1.
  for (int r = 0; r <= phases_; ++r) {
    float* row = &table_[size_t(r) * size_t(taps_)];
    double sum = 0;
    for (int m = 0; m < taps_; ++m) sum += kernel.at(double(r) / phases_ + reach_ - 1 - m);
    for (int m = 0; m < taps_; ++m) row[m] = float(kernel.at(double(r) / phases_ + reach_ - 1 - m) / sum);
  }
  // The source is silent before its first sample.
  history_.assign(size_t(reach_), 0.0f);
  base_ = -reach_;
}

void SoundResampler::add(std::span<const float* const> planes, size_t frames, std::vector<float>& out) {
  mono_.resize(frames);
  mix_to_mono(planes, frames, mono_.data());
  add_mono(mono_, out);
}

void SoundResampler::add_mono(std::span<const float> mono, std::vector<float>& out) {
  added_ += int64_t(mono.size());
  if (from_ == to_) {
    out.insert(out.end(), mono.begin(), mono.end());
    return;
  }
  history_.insert(history_.end(), mono.begin(), mono.end());
  run(false, out);
}

void SoundResampler::flush(std::vector<float>& out) {
  if (from_ == to_) return;
  // The source is silent after its last sample too.
  history_.resize(history_.size() + size_t(taps_), 0.0f);
  run(true, out);
}

void SoundResampler::run(bool to_the_end, std::vector<float>& out) {
  const int64_t total = outputs_for(added_, up_, down_);
  for (;; ++next_) {
    const int64_t i = next_ * down_ / up_, phase = next_ * down_ % up_;
    const int64_t first = i - reach_ + 1;
    if (to_the_end ? next_ >= total : first + taps_ > added_) break;
    const float* x = &history_[size_t(first - base_)];
    if (phases_ == up_) {
      out.push_back(dot(&table_[size_t(phase) * size_t(taps_)], x, taps_));
    } else {
      const double q = double(phase) * double(phases_) / double(up_);
      const int64_t r = std::min<int64_t>(int64_t(q), phases_ - 1);
      const float a = float(q - double(r));
      const float* row = &table_[size_t(r) * size_t(taps_)];
      out.push_back((1 - a) * dot(row, x, taps_) + a * dot(row + taps_, x, taps_));
    }
  }
  const int64_t needed = next_ * down_ / up_ - reach_ + 1;
  if (needed - base_ >= kLetGo) {
    history_.erase(history_.begin(), history_.begin() + (needed - base_));
    base_ = needed;
  }
}

std::vector<float> resample_directly(std::span<const float> mono, int from, int to) {
  if (from == to) return {mono.begin(), mono.end()};
  const Kernel kernel(from, to);
  const int64_t common = std::gcd(int64_t(from), int64_t(to));
  const int64_t up = to / common, down = from / common;
  const int64_t n = int64_t(mono.size());
  std::vector<float> out(size_t(outputs_for(n, up, down)));
  for (int64_t k = 0; k < int64_t(out.size()); ++k) {
    const double t = double(k * down / up) + double(k * down % up) / double(up);
    double sum = 0, weights = 0;
    for (int64_t j = int64_t(std::ceil(t - kernel.half)); j <= int64_t(std::floor(t + kernel.half)); ++j) {
      const double w = kernel.at(t - double(j));
      weights += w;
      if (j >= 0 && j < n) sum += w * mono[size_t(j)];
    }
    out[size_t(k)] = float(sum / weights);
  }
  return out;
}

void append_samples(std::span<const float> sound, std::vector<int16_t>& out) {
  for (float s : sound) {
    const float v = std::isfinite(s) ? std::clamp(s * 32768.0f, -32768.0f, 32767.0f) : 0.0f;
    out.push_back(int16_t(std::lrint(v)));
  }
}

}  // namespace zaf::capture
