#include "capture/sound_blocks.h"

#include <algorithm>

namespace zaf::capture {

int16_t sound_target(int16_t sample) {
  const int t = (sample + (1 << (kTargetShift - 1))) >> kTargetShift;
  return int16_t(std::clamp(t, int(kMinTarget), int(kMaxTarget)));
}

SoundBlocks::SoundBlocks(int block_size) : targets_(2 * size_t(block_size)), block_(size_t(block_size)) {}

std::span<const uint8_t> SoundBlocks::push(int16_t target) {
  if (targets_.empty()) return {};  // no block size: no sound to make
  targets_[filled_++] = target;
  if (filled_ < targets_.size()) return {};
  filled_ = 0;
  zaf::encode_samples(encoder_, targets_, block_);
  return block_;
}

}  // namespace zaf::capture
