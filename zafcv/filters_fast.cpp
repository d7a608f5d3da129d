#include "filters_fast.h"

#include <array>
#include <bit>

#include "byte_words.h"
#include "filters.h"

namespace zafcv {

namespace {

constexpr int kFrameBytes = zaf::kGreyFrameBytes;
constexpr int kPixelsPerByte = zaf::kGreyPixelsPerByte;
constexpr int kPixelBits = zaf::kGreyPixelBits;

constexpr int kLaneBits = 5;                          // a field sum of up to 21 fits
constexpr unsigned kPairIndexes = 1u << (2 * kLaneBits);  // two lanes index a table

struct Tables {
  // Pixel fields that are not 0 in x: the pixel difference count of a and b is of a ^ b.
  std::array<uint8_t, 256> fields_set{};
  // A byte's four pixels in 5-bit lanes (bits 7-6 in the lowest), so that four field sums
  // add as one number: a lane never carries into the next.
  std::array<uint32_t, 256> spread{};
  // For n frames and two lanes of sums, their rounded means (n / 2 + sum) / n as two
  // 2-bit fields, the lower lane's in bits 3-2.
  std::array<std::array<uint8_t, kPairIndexes>, kWindowFrames + 1> mean_pair{};
};

constexpr unsigned field_of(unsigned x, int f) {
  return (x >> (kPixelBits * (kPixelsPerByte - 1 - f))) & 0x3;
}

constexpr Tables make_tables() {
  Tables t;
  for (unsigned x = 0; x < 256; ++x) {
    for (int f = 0; f < kPixelsPerByte; ++f) {
      if (field_of(x, f) != 0) ++t.fields_set[x];
      t.spread[x] |= field_of(x, f) << (kLaneBits * f);
    }
  }
  constexpr unsigned lane_mask = (1u << kLaneBits) - 1;
  for (unsigned n = 1; n <= unsigned(kWindowFrames); ++n) {
    for (unsigned index = 0; index < kPairIndexes; ++index) {
      const unsigned low_lane = index & lane_mask, high_lane = index >> kLaneBits;
      const unsigned low_mean = (n / 2 + low_lane) / n, high_mean = (n / 2 + high_lane) / n;
      // Lanes past any real sum are never looked up; their means are kept in 2 bits.
      t.mean_pair[n][index] = uint8_t(((low_mean & 0x3) << kPixelBits) | (high_mean & 0x3));
    }
  }
  return t;
}

constexpr Tables kTables = make_tables();

// The byte of rounded field means of sums (packed as spread packs pixels) over n frames.
uint8_t mean_byte(uint32_t sums, int n) {
  const auto& m = kTables.mean_pair[size_t(n)];
  constexpr int pair_bits = 2 * kLaneBits;
  return uint8_t(m[sums & (kPairIndexes - 1)] << (2 * kPixelBits) | m[sums >> pair_bits]);
}

void flicker(FrameRing& ring, int i, int16_t level) {
  uint8_t* current = frame_slot(ring, i).data();
  const uint8_t* previous = i > 0 ? frame_slot(ring, i - 1).data() : current;
  const uint8_t* next = frame_slot(ring, i + 1).data();
  for (int p = 0; p < kFrameBytes; p += kWordBytes) {
    const uint64_t before = load_word(previous + p), now = load_word(current + p);
    // Bytes where the frames on both sides agree, the current one differs, and in at most
    // level pixels: they take the previous frame's byte.
    const uint64_t back = equal_bytes(before, load_word(next + p)) & ~equal_bytes(now, before) &
                          ~more_pixels_differ(now, before, level);
    if (back == 0) continue;
    const uint64_t bytes = (back >> 7) * 0xFF;
    store_word(current + p, (now & ~bytes) | (before & bytes));
  }
}

// Position p of the window, where frames i and i + 1 differ in at most level pixels, so
// that frame i + 1 joins (the mean of one frame is that frame).
void average_at(std::array<uint8_t*, kWindowFrames>& window, int p, int16_t level) {
  uint32_t sums = kTables.spread[window[0][p]] + kTables.spread[window[1][p]];
  int n = 2;
  for (; n < kWindowFrames; ++n) {
    const uint8_t candidate = window[size_t(n)][p];
    // A frame joins while it stays within level pixels of the mean of those before it.
    if (kTables.fields_set[mean_byte(sums, n) ^ candidate] > level) break;
    sums += kTables.spread[candidate];
  }
  const uint8_t mean = mean_byte(sums, n);
  for (int j = 0; j < n; ++j) window[size_t(j)][p] = mean;
}

void average(FrameRing& ring, int i, int16_t level) {
  std::array<uint8_t*, kWindowFrames> window;
  for (int j = 0; j < kWindowFrames; ++j) window[size_t(j)] = frame_slot(ring, i + j).data();
  for (int p = 0; p < kFrameBytes; p += kWordBytes) {
    const uint64_t now = load_word(window[0] + p), next = load_word(window[1] + p);
    // Positions where the next frame differs, yet in at most level pixels; at the others
    // nothing changes. A position only ever changes its own bytes.
    uint64_t open = ~equal_bytes(now, next) & ~more_pixels_differ(now, next, level) & kHighBits;
    while (open != 0) {
      const int k = first_flagged(open);
      open &= open - 1;
      average_at(window, p + k, level);
    }
  }
}

}  // namespace

void apply_filter_fast(FrameRing& ring, int i, int16_t mode, int16_t level) {
  if (mode == kFlickerMode)
    flicker(ring, i, level);
  else if (mode == kAveragingMode)
    average(ring, i, level);
}

}  // namespace zafcv
