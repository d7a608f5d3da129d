#include "capture/loudness.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <utility>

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

// The windows below take values one at a time and give the result for each i over
// [i - radius, i + radius], cut at the ends, as soon as the value at i + radius is in (finish:
// the values have ended), in order, to out. Each takes the value at in_ and gives the result
// at next_, moving on.
template <typename Kind>
class Window {
 public:
  explicit Window(int64_t radius) : radius_(radius) {}

  template <typename Out>
  void push(float value, Out&& out) {
    kind().take(value);
    if (++in_ - next_ > radius_) out(kind().result());
  }
  template <typename Out>
  void finish(Out&& out) {
    while (next_ < in_) out(kind().result());
  }

 protected:
  int64_t radius_;
  int64_t in_ = 0, next_ = 0;  // values taken, results given

 private:
  Kind& kind() { return static_cast<Kind&>(*this); }
};

// The least of the values.
class RunningMin : public Window<RunningMin> {
 public:
  using Window::Window;

 private:
  friend class Window<RunningMin>;
  void take(float value) {
    while (!window_.empty() && window_.back().second >= value) window_.pop_back();
    window_.emplace_back(in_, value);
  }
  float result() {
    while (window_.front().first < next_ - radius_) window_.pop_front();
    ++next_;
    return window_.front().second;
  }

  std::deque<std::pair<int64_t, float>> window_;  // indices whose values rise front to back
};

// The mean of the values: differences of running sums, in double from the first value on.
class RunningMean : public Window<RunningMean> {
 public:
  using Window::Window;

 private:
  friend class Window<RunningMean>;
  void take(float value) { sums_.push_back(sums_.back() + value); }
  float result() {
    const int64_t lo = std::max<int64_t>(0, next_ - radius_), hi = std::min(in_, next_ + radius_ + 1);
    const double mean = (sum(hi) - sum(lo)) / double(hi - lo);
    // The sums before the next result's window are done with.
    for (++next_; base_ < next_ - radius_; ++base_) sums_.pop_front();
    return float(mean);
  }
  double sum(int64_t k) const { return sums_[size_t(k - base_)]; }

  std::deque<double> sums_{0.0};  // the sums of the first base_, base_ + 1, ... values
  int64_t base_ = 0;
};

// Lowers the level above threshold_db by ratio (3: 3 dB above gives 1 dB above), from the
// sound's RMS envelope.
class Compressor {
 public:
  Compressor(int sample_rate, double threshold_db, double ratio)
      : envelope_(samples_of(kEnvelopeSeconds, sample_rate) / 2), threshold_db_(threshold_db),
        ratio_(ratio) {}

  template <typename Out>
  void push(float sample, Out&& out) {
    held_.push_back(sample);
    envelope_.push(sample * sample, [&](float power) { out(compressed(power)); });
  }
  template <typename Out>
  void finish(Out&& out) {
    envelope_.finish([&](float power) { out(compressed(power)); });
  }

 private:
  float compressed(float power) {
    const float sample = held_.front();
    held_.pop_front();
    if (power <= 0) return sample;
    const double over = db_of_power(power) - threshold_db_;
    return over > 0 ? float(sample * gain_of_db(-over * (1.0 - 1.0 / ratio_))) : sample;
  }

  RunningMean envelope_;
  double threshold_db_, ratio_;
  std::deque<float> held_;  // the samples whose envelope is not in yet
};

// Scales samples by gain and limits them to +-ceiling: the gain each sample allows on its
// own, then the least within the look-ahead either side, averaged over half of it (every
// average then stays at or below what its own sample allows); after a peak the gain rises by
// a share of what is left each sample, never above what the averaged gain allows.
class Limiter {
 public:
  Limiter(int sample_rate, double gain, double ceiling)
      : least_(samples_of(kLookAheadSeconds, sample_rate)),
        smooth_(samples_of(kLookAheadSeconds, sample_rate) / 2),
        recovery_(1.0 / samples_of(kReleaseSeconds, sample_rate)), gain_(gain), ceiling_(ceiling) {}

  template <typename Out>
  void push(float sample, Out&& out) {
    held_.push_back(sample);
    const double peak = std::abs(sample) * gain_;
    const float allowed = float(peak > ceiling_ ? ceiling_ / peak : 1.0);
    least_.push(allowed, [&](float least) { smooth(least, out); });
  }
  template <typename Out>
  void finish(Out&& out) {
    least_.finish([&](float least) { smooth(least, out); });
    smooth_.finish([&](float allowed) { out(limited(allowed)); });
  }

 private:
  template <typename Out>
  void smooth(float least, Out& out) {
    smooth_.push(least, [&](float allowed) { out(limited(allowed)); });
  }
  float limited(float allowed) {
    const float sample = held_.front();
    held_.pop_front();
    g_ = std::min(double(allowed), g_ + (1.0 - g_) * recovery_);
    const double v = sample * gain_ * g_;
    return float(std::clamp(v, -ceiling_, ceiling_));  // rounding only
  }

  RunningMin least_;
  RunningMean smooth_;
  double recovery_, gain_, ceiling_;
  double g_ = 1.0;
  std::deque<float> held_;  // the samples whose gain is not known yet
};

// The gain for the sound measured: to the target, but a loud clip turned down only until its
// peak is at the ceiling.
double gain_for(const LoudnessMeter& measured, const LoudnessSettings& settings) {
  double gain = normalising_gain(measured.loudness_db(), settings);
  const double peak_gain = measured.peak() > 0 ? settings.ceiling / measured.peak() : 1.0;
  if (gain < 1) gain = std::max(gain, std::min(1.0, peak_gain));
  return gain;
}

// One pass of the sound through a stage (push and finish as the windows above), each sample
// it gives going to out.
template <typename Stage, typename Out>
void run_pass(const SoundPass& pass, Stage& stage, Out&& out) {
  pass([&](std::span<const float> piece) {
    for (float s : piece) stage.push(s, out);
  });
  stage.finish(out);
}

// Gathers single samples into the pieces given to out.
class Pieces {
 public:
  explicit Pieces(const SoundPiece& out) : out_(out) { piece_.reserve(kPiece); }
  void operator()(float sample) {
    piece_.push_back(sample);
    if (piece_.size() == kPiece) flush();
  }
  void flush() {
    if (!piece_.empty()) out_(piece_);
    piece_.clear();
  }

 private:
  static constexpr size_t kPiece = 4096;
  const SoundPiece& out_;
  std::vector<float> piece_;
};

}  // namespace

LoudnessMeter::LoudnessMeter(int sample_rate)
    : block_samples_(samples_of(kBlockSeconds, sample_rate)) {}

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

void normalise(const SoundPass& pass, const LoudnessMeter& measured, int sample_rate,
               const LoudnessSettings& settings, const SoundPiece& out) {
  if (!settings.enabled) return pass(out);
  Pieces pieces(out);
  if (!settings.compress) {
    Limiter limiter(sample_rate, gain_for(measured, settings), settings.ceiling);
    run_pass(pass, limiter, pieces);
    pieces.flush();
    return;
  }
  // The gain is for the sound as compressed: measured on a pass of its own, then the
  // compressor runs again before the limiter.
  const double threshold_db = measured.loudness_db() + kCompressBelowDb;
  LoudnessMeter compressed(sample_rate);
  Compressor measuring(sample_rate, threshold_db, kCompressRatio);
  run_pass(pass, measuring, [&](float s) { compressed.add(s); });
  Compressor compressor(sample_rate, threshold_db, kCompressRatio);
  Limiter limiter(sample_rate, gain_for(compressed, settings), settings.ceiling);
  const auto limit = [&](float s) { limiter.push(s, pieces); };
  run_pass(pass, compressor, limit);
  limiter.finish(pieces);
  pieces.flush();
}

void normalise(std::span<float> samples, int sample_rate, const LoudnessSettings& settings) {
  if (!settings.enabled) return;
  const std::vector<float> source(samples.begin(), samples.end());
  LoudnessMeter measured(sample_rate);
  measured.add(source);
  auto at = samples.begin();
  normalise([&source](const SoundPiece& piece) { piece(source); }, measured, sample_rate, settings,
            [&at](std::span<const float> piece) { at = std::copy(piece.begin(), piece.end(), at); });
}

}  // namespace zaf::capture
