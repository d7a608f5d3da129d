// Byte-order helpers and 16-bit arithmetic shared by every format and tool.
#pragma once

#include <cstdint>
#include <span>

namespace zaf {

// Low byte first (ZAF files).
inline uint16_t get_le16(std::span<const uint8_t, 2> b) { return uint16_t(b[0] | (b[1] << 8)); }
inline void put_le16(std::span<uint8_t, 2> b, uint16_t v) {
  b[0] = uint8_t(v & 0xFF);
  b[1] = uint8_t(v >> 8);
}

// High byte first (KOM header).
inline uint16_t get_be16(std::span<const uint8_t, 2> b) { return uint16_t((b[0] << 8) | b[1]); }

// The tools' counts and settings are 16-bit signed integers: results wrap modulo 2^16.
inline int16_t wrap16(int32_t v) { return int16_t(uint16_t(uint32_t(v) & 0xFFFFu)); }

}  // namespace zaf
