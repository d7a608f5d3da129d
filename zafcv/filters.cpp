/*
 * Holds the two temporal filters in their byte-by-byte form, which change the ring in place. Each
 * visits every byte position on its own and compares 2-bit pixels rather than whole values.
 * Averaging also rewrites frames ahead, so later calls start from bytes that earlier ones have
 * changed, and frames must be filtered in order.
 */
#include "zafcv/filters.h"

#include <array>

namespace zafcv {

namespace {

constexpr int kPixelsPerByte = zaf::kGreyPixelsPerByte;
constexpr int kPixelBits = zaf::kGreyPixelBits;
constexpr unsigned kPixelMask = 0x3;  // one 2-bit field

using Pixels = std::array<int16_t, kPixelsPerByte>;

// Field f of b, f = 0 for bits 7-6 through f = 3 for bits 1-0.
int pixel(uint8_t b, int f) { return (b >> (kPixelBits * (kPixelsPerByte - 1 - f))) & kPixelMask; }

// Mean of n values whose sum is sum, rounded half up.
int16_t rounded_mean(int16_t sum, int n) { return int16_t((n / 2 + sum) / n); }

void flicker(FrameRing& ring, int i, int16_t level) {
  Frame& current = frame_slot(ring, i);
  // For frame 0 both names refer to one slot, so the test for a changed byte fails and nothing is
  // altered.
  const Frame& previous = i > 0 ? frame_slot(ring, i - 1) : current;
  const Frame& next = frame_slot(ring, i + 1);
  for (size_t p = 0; p < current.size(); ++p) {
    if (previous[p] == next[p] && current[p] != previous[p] &&
        pixel_difference_count(current[p], previous[p]) <= level)
      current[p] = previous[p];
  }
}

void average(FrameRing& ring, int i, int16_t level) {
  std::array<Frame*, kWindowFrames> window;
  for (int j = 0; j < kWindowFrames; ++j) window[size_t(j)] = &frame_slot(ring, i + j);

  for (size_t p = 0; p < zaf::kGreyFrameBytes; ++p) {
    auto at = [&](int j) -> uint8_t& { return (*window[size_t(j)])[p]; };
    if (at(0) == at(1)) continue;

    Pixels sums;
    for (int f = 0; f < kPixelsPerByte; ++f) sums[size_t(f)] = int16_t(pixel(at(0), f));
    int n = 1;
    // At level 1 with bytes 0x00, 0x01, 0x55, the second differs from the mean in one pixel and
    // joins; the mean becomes 0x01, from which 0x55 differs in three, so n ends at 2.
    for (; n < kWindowFrames; ++n) {
      // A frame joins while it stays within level pixels of the mean of those before it.
      int differing = 0;
      for (int f = 0; f < kPixelsPerByte; ++f)
        if (rounded_mean(sums[size_t(f)], n) != pixel(at(n), f)) ++differing;
      if (differing > level) break;
      for (int f = 0; f < kPixelsPerByte; ++f)
        sums[size_t(f)] = int16_t(sums[size_t(f)] + pixel(at(n), f));
    }
    // Only frame i is in the sum, so its byte is already the mean.
    if (n == 1) continue;

    unsigned mean = 0;
    for (int f = 0; f < kPixelsPerByte; ++f)
      mean = (mean << kPixelBits) | unsigned(rounded_mean(sums[size_t(f)], n));
    for (int j = 0; j < n; ++j) at(j) = uint8_t(mean);
  }
}

}  // namespace

int pixel_difference_count(uint8_t a, uint8_t b) {
  int count = 0;
  for (int f = 0; f < kPixelsPerByte; ++f)
    if (pixel(a, f) != pixel(b, f)) ++count;
  return count;
}

void apply_filter(FrameRing& ring, int i, int16_t mode, int16_t level) {
  if (mode == kFlickerMode)
    flicker(ring, i, level);
  else if (mode == kAveragingMode)
    average(ring, i, level);
}

}  // namespace zafcv
