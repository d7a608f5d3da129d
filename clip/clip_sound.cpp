/*
 * Splits each byte into two samples, so samples needs twice block's length: 0xA7 gives 0xA0, 0x70.
 */
#include "clip/clip_sound.h"

namespace zafclip {

void unpack_sound(std::span<const uint8_t> block, std::span<uint8_t> samples) {
  for (size_t i = 0; i < block.size(); ++i) {
    samples[2 * i] = uint8_t(block[i] & 0xF0);
    samples[2 * i + 1] = uint8_t(block[i] << 4);
  }
}

}  // namespace zafclip
