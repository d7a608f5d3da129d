// Eight frame bytes at a time in one 64-bit word (byte k of the word is frame byte p + k on
// every target: the loads and stores go through these helpers), and the per-byte masks the
// fast coder and filters test whole words with.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace zafcv {

constexpr int kWordBytes = 8;
constexpr uint64_t kLowBits = 0x0101010101010101u;   // 00000001 in every byte
constexpr uint64_t kHighBits = 0x8080808080808080u;  // 10000000 in every byte
constexpr uint64_t kLow7Bits = 0x7F7F7F7F7F7F7F7Fu;  // 01111111 in every byte

inline uint64_t load_word(const uint8_t* p) {
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
  return w;
}

inline void store_word(uint8_t* p, uint64_t w) {
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
  std::memcpy(p, &w, sizeof w);
}

// 0x80 in each byte of x that is 0, else 0 (exact: no carry crosses a byte).
inline uint64_t zero_bytes(uint64_t x) { return ~(((x & kLow7Bits) + kLow7Bits) | x | kLow7Bits); }

// 0x80 in each byte where a and b are equal.
inline uint64_t equal_bytes(uint64_t a, uint64_t b) { return zero_bytes(a ^ b); }

// 0x80 in each byte of a and b whose four 2-bit pixels differ in more than level of them
// (level 0..4): the pixel difference count of every byte at once.
inline uint64_t more_pixels_differ(uint64_t a, uint64_t b, int level) {
  constexpr uint64_t kFieldLowBits = 0x5555555555555555u;  // 01010101
  constexpr uint64_t kPairBits = 0x3333333333333333u;      // 00110011
  constexpr uint64_t kNibbleBits = 0x0F0F0F0F0F0F0F0Fu;    // 00001111
  const uint64_t d = a ^ b;
  const uint64_t fields = (d | (d >> 1)) & kFieldLowBits;  // 1 in each differing field
  const uint64_t pairs = (fields & kPairBits) + ((fields >> 2) & kPairBits);
  const uint64_t counts = (pairs & kNibbleBits) + ((pairs >> 4) & kNibbleBits);  // 0..4 a byte
  // A count above level reaches bit 7; no byte carries, as 4 + 0x7F stays below 0x100.
  return (counts + kLowBits * uint64_t(0x7F - level)) & kHighBits;
}

// Index (0-7) of the lowest byte flagged in a mask of 0x80 bits; the mask is not 0.
inline int first_flagged(uint64_t mask) { return std::countr_zero(mask) / 8; }

}  // namespace zafcv
