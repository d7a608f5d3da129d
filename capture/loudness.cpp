#include "capture/loudness.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace zaf::capture {

namespace {

constexpr double kBlockSeconds = 0.1;
constexpr double kRelativeGateDb = -10.0;
constexpr double kMaxGainDb = 40.0;         // a near-silent clip is not raised to noise
constexpr double kLookAheadSeconds = 0.005;  // the limiter's gain falls over this before a peak
constexpr double kReleaseSeconds = 0.08;     // and comes back over about this after one
constexpr double kEnvelopeSeconds = 0.03;    // the compressor's RMS window
constexpr double kCompressBelowDb = -15.0;   // its threshold, from the clip's loudness
constexpr double kCompressRatio = 3.0;

double db_of_power(double power) { return 10.0 * std::log10(power); }
double gain_of_db(double db) { return std::pow(10.0, db / 20.0); }

int samples_of(double seconds, int sample_rate) {
  return std::max(1, int(std::lround(seconds * sample_rate)));
}

// The least of values over [i - radius, i + radius] for every i, in one pass.
std::vector<float> running_min(const std::vector<float>& values, int radius) {
  const int64_t n = int64_t(values.size());
  std::vector<float> out(values.size());
  std::deque<int64_t> window;  // indices whose values rise from front to back
  int64_t next = 0;
  for (int64_t i = 0; i < n; ++i) {
    for (; next < n && next <= i + radius; ++next) {
      while (!window.empty() && values[size_t(window.back())] >= values[size_t(next)]) window.pop_back();
      window.push_back(next);
    }
    while (window.front() < i - radius) window.pop_front();
    out[size_t(i)] = values[size_t(window.front())];
  }
  return out;
}

// The mean of values over [i - radius, i + radius] (cut at the ends) for every i.
std::vector<float> running_mean(const std::vector<float>& values, int radius) {
  const int64_t n = int64_t(values.size());
  std::vector<double> sums(values.size() + 1, 0.0);
  for (int64_t i = 0; i < n; ++i) sums[size_t(i + 1)] = sums[size_t(i)] + values[size_t(i)];
  std::vector<float> out(values.size());
  for (int64_t i = 0; i < n; ++i) {
    const int64_t lo = std::max<int64_t>(0, i - radius), hi = std::min(n, i + radius + 1);
    out[size_t(i)] = float((sums[size_t(hi)] - sums[size_t(lo)]) / double(hi - lo));
  }
  return out;
}

// The gain that brings the loudest sample to the ceiling (1 for silence): four bits lose
// least when the sound fills them, so a loud clip is turned down no further than this.
double peak_gain(std::span<const float> samples, double ceiling) {
  float peak = 0;
  for (float s : samples) peak = std::max(peak, std::abs(s));
  return peak > 0 ? ceiling / peak : 1.0;
}

}  // namespace

LoudnessMeter::LoudnessMeter(int sample_rate)
    : block_samples_(samples_of(kBlockSeconds, sample_rate)) {}

void LoudnessMeter::add(std::span<const float> samples) {
  for (float s : samples) {
    block_sum_ += double(s) * s;
    if (++in_block_ == block_samples_) end_block();
  }
}

void LoudnessMeter::end_block() {
  block_power_.push_back(block_sum_ / double(block_samples_));
  block_sum_ = 0;
  in_block_ = 0;
}

double LoudnessMeter::loudness_db() const {
  std::vector<double> blocks = block_power_;
  // A last block of at least half the length counts too.
  if (in_block_ * 2 >= block_samples_) blocks.push_back(block_sum_ / double(in_block_));
  auto gated_mean = [&blocks](double floor_db) {
    double sum = 0;
    int count = 0;
    for (double p : blocks)
      if (p > 0 && db_of_power(p) > floor_db) sum += p, ++count;
    return count ? sum / count : 0.0;
  };
  const double absolute = gated_mean(kSilenceDb);
  if (absolute <= 0) return kSilenceDb;
  const double relative = gated_mean(db_of_power(absolute) + kRelativeGateDb);
  return db_of_power(relative > 0 ? relative : absolute);
}

double measure_loudness(std::span<const float> samples, int sample_rate) {
  LoudnessMeter meter(sample_rate);
  meter.add(samples);
  return meter.loudness_db();
}

double normalising_gain(double loudness_db, const LoudnessSettings& settings) {
  if (loudness_db <= kSilenceDb) return 1.0;
  return gain_of_db(std::min(settings.target_db - loudness_db, kMaxGainDb));
}

void apply_gain_limited(std::span<float> samples, int sample_rate, double gain, double ceiling) {
  // The gain each sample allows on its own, then the least within the look-ahead either side,
  // averaged over half of it: every average then stays at or below what its own sample allows.
  const int radius = samples_of(kLookAheadSeconds, sample_rate);
  std::vector<float> allowed(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    const double peak = std::abs(samples[i]) * gain;
    allowed[i] = float(peak > ceiling ? ceiling / peak : 1.0);
  }
  std::vector<float> smooth = running_mean(running_min(allowed, radius), radius / 2);
  // Recovery after a peak: the gain rises by a share of what is left each sample, never above
  // what the averaged gain allows.
  const double recovery = 1.0 / samples_of(kReleaseSeconds, sample_rate);
  double g = 1.0;
  for (size_t i = 0; i < samples.size(); ++i) {
    g = std::min(double(smooth[i]), g + (1.0 - g) * recovery);
    const double v = samples[i] * gain * g;
    samples[i] = float(std::clamp(v, -ceiling, ceiling));  // rounding only
  }
}

void compress(std::span<float> samples, int sample_rate, double threshold_db, double ratio) {
  std::vector<float> power(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) power[i] = samples[i] * samples[i];
  const std::vector<float> envelope =
      running_mean(power, samples_of(kEnvelopeSeconds, sample_rate) / 2);
  for (size_t i = 0; i < samples.size(); ++i) {
    if (envelope[i] <= 0) continue;
    const double over = db_of_power(envelope[i]) - threshold_db;
    if (over > 0) samples[i] = float(samples[i] * gain_of_db(-over * (1.0 - 1.0 / ratio)));
  }
}

void normalise(std::span<float> samples, int sample_rate, const LoudnessSettings& settings) {
  if (!settings.enabled) return;
  if (settings.compress)
    compress(samples, sample_rate, measure_loudness(samples, sample_rate) + kCompressBelowDb,
             kCompressRatio);
  double gain = normalising_gain(measure_loudness(samples, sample_rate), settings);
  if (gain < 1) gain = std::max(gain, std::min(1.0, peak_gain(samples, settings.ceiling)));
  apply_gain_limited(samples, sample_rate, gain, settings.ceiling);
}

}  // namespace zaf::capture
