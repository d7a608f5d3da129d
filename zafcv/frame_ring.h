// The encoder's frame ring: eight grey frames, frame k of the clip always in slot k mod 8.
// While frame i is worked on, the ring holds frame i - 1 as it was coded, frame i and the
// look-ahead frames i + 1 to i + 6.
#pragma once

#include <array>
#include <cstdint>

#include "formats/zaf.h"

namespace zafcv {

constexpr int kRingSlots = 8;
constexpr int kLookAheadFrames = kRingSlots - 2;  // frames after the current one: 6

using Frame = std::array<uint8_t, zaf::kGreyFrameBytes>;
using FrameRing = std::array<Frame, kRingSlots>;

// The slot of frame k (k >= 0).
inline Frame& frame_slot(FrameRing& ring, int k) { return ring[size_t(k % kRingSlots)]; }
inline const Frame& frame_slot(const FrameRing& ring, int k) {
  return ring[size_t(k % kRingSlots)];
}

}  // namespace zafcv
