// Decoded sound brought to a capture's sound: mixed to mono and resampled to the capture's
// rate, as it comes, in pieces of any size.
//
// Mono is the mean of the channels, whatever they are (a decoder in the browser gives their
// count, not their layout): for stereo, (left + right) / 2.
//
// The rate change is a windowed-sinc low-pass (Kaiser window, about 90 dB of stopband) whose
// pass band ends at 0.9 and whose stop band starts at 1.0 of the lower rate's Nyquist
// frequency, run as a polyphase filter. Output sample n is the sound at the source's time
// n / to: the first one is the source's first sample's time, the filter's delay taken out;
// the source is silent before its first sample and after its last. The same rate in and
// out leaves the samples as they are.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace zaf::capture {

// Samples at the lower of the two rates that the filter spreads one sample over, either side.
constexpr int kResamplerHalfWidth = 58;

// The mono sample of each of frames frames: the mean of the channels' planes.
void mix_to_mono(std::span<const float* const> planes, size_t frames, float* mono);

class SoundResampler {
 public:
  // Rates in Hz, both above 0.
  SoundResampler(int from, int to);
  int from() const { return from_; }
  int to() const { return to_; }
  // Adds frames frames, one plane of full-scale samples per channel (any count, the same
  // from one call to the next), and appends to out the output samples they complete.
  void add(std::span<const float* const> planes, size_t frames, std::vector<float>& out);
  void add_mono(std::span<const float> mono, std::vector<float>& out);
  // After the last add: appends the rest, ceil(frames added x to / from) output samples in
  // all. Nothing may be added after it.
  void flush(std::vector<float>& out);

 private:
  void run(bool to_the_end, std::vector<float>& out);

  int from_, to_;
  int64_t up_, down_;  // to / from in lowest terms: output n lies at n x down / up
  int taps_;           // per output sample (a multiple of 8), first at floor(n x down / up) - reach_
  int reach_;
  int phases_;         // rows of the table, one per phase when there are not too many
  std::vector<float> table_;  // (phases_ + 1) x taps_ coefficients
  std::vector<float> history_;  // input from index base_ on, silence before the first
  std::vector<float> mono_;
  int64_t base_ = 0, added_ = 0, next_ = 0;
};

// The same resampling of mono sound, whole, every output sample summed directly from the
// filter's kernel in double precision: the reference the polyphase filter is checked against.
std::vector<float> resample_directly(std::span<const float> mono, int from, int to);

// Full-scale samples as signed 16-bit ones (x 32768), rounded and clipped; not a number: 0.
void append_samples(std::span<const float> sound, std::vector<int16_t>& out);

}  // namespace zaf::capture
