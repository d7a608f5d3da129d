/*
 * Derives whole frames per second from sample rate and block size.
 */
#include "frame_rate.h"

#include "formats/bytes.h"

namespace kom2zaf {

int16_t derive_frame_rate(int16_t sample_rate, int16_t block_size) {
  // Keeps the divisor below within 2..32766, never zero.
  if (block_size < 1 || block_size > kMaxBlockSize) return 0;
  const int16_t samples_per_frame = zaf::wrap16(2 * int32_t(block_size));
  // 15600 with block size 240: (240 + 15600) / 480 = 33, from 32.5.
  return zaf::wrap16((samples_per_frame / 2 + int32_t(sample_rate)) / samples_per_frame);
}

}  // namespace kom2zaf
