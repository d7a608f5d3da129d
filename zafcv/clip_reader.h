// Loads the frames of a ZAF3 frame area into the frame ring, strictly forward, one read of a
// whole frame each.
#pragma once

#include <cstdio>

#include "zafcv/frame_ring.h"

namespace zafcv {

struct FrameSource {
  std::FILE* in = nullptr;  // positioned at the first frame not yet read
  int frame_count = 0;      // the header's count, signed: 32768 and up count as none
  int frames_read = 0;      // complete frames read so far
  bool exhausted = false;   // a read came up short: nothing more is read
};

// Fills the slot of frame k, taking the frames in order. Frame k is read from the input
// while k is below the count and the input lasts. Otherwise the slot gets a copy of frame
// k - 1 as the ring holds it now: past the end the clip repeats its last frame, and a
// missing or cut frame repeats the last complete one (for frame 0: all zero bytes).
void load_frame(FrameRing& ring, FrameSource& source, int k);

}  // namespace zafcv
