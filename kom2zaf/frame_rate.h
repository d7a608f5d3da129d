// The clip's frame rate, from the capture's sample rate and sound block size: a frame
// lasts 2 x block size samples (two ADPCM codes a byte).
#pragma once

#include <cstdint>

namespace kom2zaf {

// The largest block size whose sample count (twice it) fits in 16 bits.
constexpr int16_t kMaxBlockSize = 16383;

// sample rate / (2 x block size) rounded to nearest, halves up, in 16-bit arithmetic.
// 0 (no usable rate) for a sample rate of 0 and for a block size outside 1..16383.
int16_t derive_frame_rate(int16_t sample_rate, int16_t block_size);

}  // namespace kom2zaf
