// The capture's sound: signed 16-bit mono samples taken to the encoder's 8-bit targets and
// coded as one ADPCM stream (its state running on from block to block), cut into blocks of
// block size bytes, two codes a byte.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "formats/adpcm_encoder.h"

namespace zaf::capture {

constexpr int kTargetShift = 8;  // 16-bit samples to the encoder's 8-bit targets
constexpr int16_t kMinTarget = -128, kMaxTarget = 127;

// A sample's target: rounded to the nearest 8-bit step, halves up, within the 8-bit range.
int16_t sound_target(int16_t sample);

class SoundBlocks {
 public:
  explicit SoundBlocks(int block_size);

  // Adds one target. When it completes a block, returns the block (valid until the next
  // call); otherwise an empty span.
  std::span<const uint8_t> push(int16_t target);

 private:
  zaf::AdpcmEncoder encoder_;
  std::vector<int16_t> targets_;  // one block's samples
  std::vector<uint8_t> block_;
  size_t filled_ = 0;
};

}  // namespace zaf::capture
