// KOM captures for pcmlift's tests, and the bytes pcmlift is expected to lift from them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tests/support/fixtures.h"

namespace pcmlift_test {

using zaftest::Bytes;

// A capture laid out in full: frame_count frames whose last pixel byte is 0xE0 + frame
// number (mod 256) and frame_count x block_size sound bytes that run through every value,
// 0x0D and 0x1A included. The header has a line of free text before its 0x1A mark.
inline Bytes capture(uint16_t frame_count, uint16_t block_size) {
  zaftest::KomCapture c;
  c.skipped = "KOM capture\r\n";
  c.frame_count = frame_count;
  c.block_size = block_size;
  c.reserved = 0x5A;
  for (uint16_t f = 0; f < frame_count; ++f) {
    zaftest::KomFrame frame;
    frame.pixels.back() = uint8_t(0xE0 + f);
    c.frames.push_back(frame);
  }
  c.sound.resize(size_t(frame_count) * block_size);
  for (size_t i = 0; i < c.sound.size(); ++i) c.sound[i] = uint8_t(i * 7 + 3);
  return zaftest::make_kom(c);
}

// Offset of the byte right after the rate code in a capture made by capture().
constexpr size_t kAfterRateCode = 4 + 13 + 1 + 5;

// What pcmlift lifts: frame_count x block_size bytes from frame_count x 9216 bytes after
// the rate code (so from the last pixel byte of the last frame on).
inline Bytes lifted(const Bytes& file, uint16_t frame_count, uint16_t block_size) {
  const size_t start = kAfterRateCode + size_t(frame_count) * 9216;
  const size_t end = start + size_t(frame_count) * block_size;
  return Bytes(file.begin() + long(start), file.begin() + long(end));
}

}  // namespace pcmlift_test
