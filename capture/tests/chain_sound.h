// A capture's sound through the chain's own cores, as zafmake runs them: the extractor's copy
// of a capture holding just that sound, the decoder on the route (adpdec as it is, adpdec
// -I15.6 -F10.4, or adpthin), and the muxer over a clip of empty frames at the frame rate the
// converters derive. What comes back is the finished clip's four-bit sound.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "capture/exact_timing.h"

namespace soundtest {

struct ClipSound {
  int frames = 0;
  int sample_rate = 0;
  int block_length = 0;        // packed bytes a frame (two samples each)
  int64_t decoded_samples = 0;  // of the decoder's 8-bit sound
  std::vector<float> samples;  // the clip's four-bit sound as played: level n x 16 - 128
};

ClipSound chain_sound(std::span<const uint8_t> adpcm, const zaf::capture::ClipTiming& timing,
                      int frames);

// The sound of a ZAF5 clip's bytes (decoded_samples left 0); frames 0 when it is no ZAF5.
ClipSound clip_sound_of(std::span<const uint8_t> zaf5);

// The clip's sound as full-scale samples (+-1).
std::vector<float> full_scale(std::span<const float> eight_bit);

}  // namespace soundtest
