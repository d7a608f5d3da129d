// The sound of a capture made from media, gathered whole before it is coded: one gain for
// the whole clip needs all of it. It is held as it comes, 16-bit samples at the rate they are
// coded at, and its loudness is measured as it comes; then it is read again (twice when it is
// compressed), normalised and coded as it goes: either made for the clip's four bits (the
// encoder of sound_encoder.h, at the clip's rate, for the route the chain will take), or coded
// as the first encoder codes each sample's 8-bit target, for a capture wanted for itself.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "capture/capture_plan.h"
#include "capture/loudness.h"
#include "capture/sound_encoder.h"

namespace zaf::capture {

struct MediaSoundSettings {
  LoudnessSettings loudness;
  bool for_clip = false;  // made for the clip's four bits (clip_rate and route then count)
  int clip_rate = 0;
  SoundRoute route = SoundRoute::kept;
  int paths = SoundEncoderSettings{}.paths;
};

class WholeSound {
 public:
  WholeSound(const CapturePlan& plan, const MediaSoundSettings& settings);
  // The rate of the samples to add: the clip's when made for it, else the capture's.
  int sample_rate() const;
  // Mono 16-bit samples; those past what the capture needs are left out.
  void add(std::span<const int16_t> samples);
  void add_silence(int64_t samples);
  bool done() const { return sound_.size() >= wanted_; }
  // The capture's whole sound area, frame count x block size bytes; silence where the
  // samples ran out. Once, after the last sample.
  std::vector<uint8_t> encode();

 private:
  // The whole sound, full scale, silence after the samples, in pieces to piece.
  void read(const SoundPiece& piece) const;

  MediaSoundSettings settings_;
  int64_t capture_samples_;
  int capture_rate_;
  int block_size_;
  size_t wanted_ = 0;
  std::vector<int16_t> sound_;
  LoudnessMeter meter_;  // every sample so far
};

}  // namespace zaf::capture
