// Loudness normalisation of a clip's sound. One gain for the whole clip brings its gated
// loudness to a target (a loud clip is turned down no further than its peaks allow), so the
// sound's shape and its loud and quiet passages stay as they were; a look-ahead peak limiter
// then keeps every sample under a ceiling with a gain that moves smoothly. Only when asked, a
// compressor evens out loud and quiet passages first.
//
// The gain depends on the whole clip: a LoudnessMeter is fed every sample first, as the sound
// comes; normalise() then reads the sound again from its start, once more when it compresses
// it, and gives it out normalised as it goes, holding only the few milliseconds its windows
// look ahead. Samples are mono, full scale +-1.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace zaf::capture {

// Loudness of silence, and below which a block of sound does not count at all.
constexpr double kSilenceDb = -70.0;

struct LoudnessSettings {
  bool enabled = true;
  double target_db = -15.0;  // gated loudness wanted, dB of full scale (RMS)
  double ceiling = 0.94;     // the limiter's peak: the top four-bit level and half a step
  bool compress = false;     // even out loud and quiet passages before the gain
};

// Gated loudness: the mean power of 100 ms blocks, leaving out blocks below kSilenceDb and
// then blocks 10 dB below the mean of the rest, as an RMS level in dB of full scale (a
// full-scale sine: -3 dB). The meter also keeps the loudest sample's magnitude.
class LoudnessMeter {
 public:
  explicit LoudnessMeter(int sample_rate);
  void add(float sample) {
    block_sum_ += double(sample) * sample;
    peak_ = std::max(peak_, std::abs(sample));
    if (++in_block_ == block_samples_) end_block();
  }
  void add(std::span<const float> samples) {
    for (float s : samples) add(s);
  }
  // kSilenceDb when no block counts.
  double loudness_db() const;
  float peak() const { return peak_; }

 private:
  void end_block();
  int64_t block_samples_;
  int64_t in_block_ = 0;
  double block_sum_ = 0;
  float peak_ = 0;
  std::vector<double> block_power_;
};

double measure_loudness(std::span<const float> samples, int sample_rate);

// The gain that brings loudness_db to the target: 1 for silence.
double normalising_gain(double loudness_db, const LoudnessSettings& settings);

// The whole normalisation as settings say (nothing when not enabled). A clip louder than
// the target is turned down only as far as its peaks stay at the ceiling: four bits hold a
// sound best when it fills them.
void normalise(std::span<float> samples, int sample_rate, const LoudnessSettings& settings);

// A piece of sound, and a pass that gives a whole sound to a piece function from its start,
// in order, in pieces of any size.
using SoundPiece = std::function<void(std::span<const float> samples)>;
using SoundPass = std::function<void(const SoundPiece& piece)>;

// The same over a sound that pass reads as often as needed: measured has been fed the whole
// of it; the normalised sound goes to out, in order, in pieces. The limiter scales each sample
// by a gain that is the least any sample within its look-ahead needs, averaged so that it moves
// smoothly, and comes back up slowly after a peak; the compressor lowers the level above its
// threshold (the clip's loudness less 15 dB) by 3 (3 dB above gives 1 dB above) from the
// sound's RMS envelope.
void normalise(const SoundPass& pass, const LoudnessMeter& measured, int sample_rate,
               const LoudnessSettings& settings, const SoundPiece& out);

}  // namespace zaf::capture
