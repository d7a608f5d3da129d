// Eight frame bytes at a time in one 64-bit word (byte k of the word is frame byte p + k on
// every target: the loads and stores go through these helpers), the per-byte masks the
// fast coder and filters test whole words with, and bitmaps of one bit per frame byte.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "formats/zaf.h"

// Sixteen bytes at a time with SSE2 where the target has it. ZAFCV_WORDS_ONLY builds the
// eight-byte word paths alone, as on targets without it, so that they are tested too.
#if defined(__SSE2__) && !defined(ZAFCV_WORDS_ONLY)
#define ZAFCV_SSE2 1
#include <emmintrin.h>
#endif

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

// A mask of 0x80 byte flags as eight bits, byte k in bit k.
inline uint64_t flag_bits(uint64_t mask) {
  constexpr uint64_t kGatherFlags = 0x0102040810204080u;  // byte flags 0x01 to bits 56-63
  return ((mask >> 7) * kGatherFlags) >> 56;
}

// One bit per frame byte: byte q in bit q % 64 of word q / 64, with room for one bit past
// the frame (2208).
constexpr int kBitsPerWord = 64;
constexpr int kBitmapWords = (zaf::kGreyFrameBytes + 1 + kBitsPerWord - 1) / kBitsPerWord;  // 35
using Bitmap = std::array<uint64_t, kBitmapWords>;

#if defined(ZAFCV_SSE2)
constexpr int kVectorBytes = 16;
static_assert(zaf::kGreyFrameBytes % kVectorBytes == 0);

inline __m128i load_vector(const uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// The flags of sixteen frame bytes at a time (one 16-bit movemask each), in frame order,
// made into a bitmap: the bytes of a little-endian word are in frame order too.
class BitmapMasks {
 public:
  void set(int vector, int mask) { masks_[size_t(vector)] = uint16_t(mask); }
  void copy_to(Bitmap& bits) {
    static_assert(std::endian::native == std::endian::little);
    for (size_t v = kFrameVectors; v < masks_.size(); ++v) masks_[v] = 0;
    std::memcpy(bits.data(), masks_.data(), sizeof bits);
  }

 private:
  static constexpr size_t kFrameVectors = zaf::kGreyFrameBytes / kVectorBytes;
  std::array<uint16_t, kBitmapWords * kBitsPerWord / kVectorBytes> masks_;
};
#endif

}  // namespace zafcv
