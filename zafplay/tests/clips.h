// Clips built in code for zafplay's tests: frames with recognisable bytes, payloads that
// code them, and ZAF3, ZAF4 and ZAF5 files holding them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/files.h"

namespace zafplay_test {

using zaftest::Bytes;

Bytes operator+(Bytes a, const Bytes& b);
Bytes times(size_t n, uint8_t v);
Bytes drop_last(Bytes b, size_t n);  // b without its last n bytes

// A grey frame (2208 bytes) whose bytes depend on their position and on seed.
Bytes pattern_frame(int seed);

// Payloads: every byte stored (35 long literal bytes of 63, then 0x03 and the last 3);
// and "same as the previous frame" (35 long copy bytes of 63, then a copy of 3).
Bytes literal_payload(const Bytes& frame);
Bytes copy_payload();

Bytes record_of(const Bytes& payload);

// Headers as the writers make them.
Bytes zaf_header(const std::string& magic, uint16_t frame_count, uint8_t frame_rate);
Bytes zaf5_header(uint16_t frame_count, uint16_t sample_rate, uint16_t block_length);

Bytes make_zaf3(uint8_t frame_rate, const std::vector<Bytes>& frames);
Bytes make_zaf4(uint8_t frame_rate, const std::vector<Bytes>& payloads);
// One sound block (block_length bytes each) before each payload's record.
Bytes make_zaf5(uint16_t sample_rate, uint16_t block_length, const std::vector<Bytes>& sounds,
                const std::vector<Bytes>& payloads);

// A small ZAF5 clip: three frames (pattern 1, the same again, pattern 2) and blocks of 6
// bytes at 10400 Hz, every byte different.
struct SampleClip {
  std::vector<Bytes> frames;
  std::vector<Bytes> sounds;
  Bytes bytes;
};
SampleClip sample_zaf5();

}  // namespace zafplay_test
