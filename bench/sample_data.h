// Made-up inputs for the benchmarks, the same on every run: random bytes (ADPCM codes,
// palettes, colour numbers) and runs of grey frames that change a little from frame to frame.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "formats/zaf.h"

namespace bench {

using GreyFrame = std::array<uint8_t, zaf::kGreyFrameBytes>;

inline std::vector<uint8_t> random_bytes(size_t count, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> bytes(count);
  for (auto& b : bytes) b = uint8_t(rng());
  return bytes;
}

// count frames: the first random, each next one with changes single-bit flips at random
// places, as a moving picture of few greys gives.
inline std::vector<GreyFrame> moving_frames(int count, int changes, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<GreyFrame> frames(static_cast<size_t>(count));
  for (auto& b : frames[0]) b = uint8_t(rng());
  for (size_t f = 1; f < frames.size(); ++f) {
    frames[f] = frames[f - 1];
    for (int n = 0; n < changes; ++n)
      frames[f][rng() % frames[f].size()] ^= uint8_t(1u << (rng() % 8));
  }
  return frames;
}

}  // namespace bench
