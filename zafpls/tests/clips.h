// ZAF4 clips built in code, and the ZAF5 bytes the muxer should make of them.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/files.h"

namespace zafpls_test {

using zaftest::Bytes;

// "ZAF4" 0x1A count rate 0x00, then each payload as a record (length low byte first).
Bytes make_zaf4(uint16_t frame_count, uint8_t frame_rate, const std::vector<Bytes>& payloads);

// One frame record: two length bytes, then the payload.
Bytes record_of(const Bytes& payload);

// The 19-byte ZAF5 header.
Bytes zaf5_header(uint16_t frame_count, uint16_t sample_rate, uint16_t block_length);

// Frame i's sound block: sound bytes i*S .. i*S + 2B - 1 (0 past the end), packed to
// 4 bits with the earlier sample in the high nibble.
Bytes sound_block(const Bytes& sound, unsigned i, unsigned samples_per_frame,
                  unsigned block_length);

// The whole ZAF5 clip for a complete clip of payloads.size() frames.
Bytes expected_zaf5(const std::vector<Bytes>& payloads, const Bytes& sound,
                    uint16_t sample_rate, uint8_t frame_rate);

// Payloads of the given lengths with distinct, recognisable bytes.
std::vector<Bytes> payloads_of_lengths(const std::vector<unsigned>& lengths);

// A sound whose bytes vary from sample to sample.
Bytes ramp_sound(size_t size);

}  // namespace zafpls_test
