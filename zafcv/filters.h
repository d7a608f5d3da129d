// Temporal filters run on the frame ring before a frame is coded, so that more bytes match
// the previous frame. Both judge a byte by its four 2-bit pixels; level (1-4) is how many of
// them may disagree.
//   mode 1, flicker:   a byte that differs in the current frame only, while the previous and
//                      the next frame agree, is put back to their value.
//   mode 2, averaging: where the current and the next frame differ, the current frame and the
//                      following frames that stay close to the running mean all get the
//                      rounded mean.
#pragma once

#include <cstdint>

#include "zafcv/frame_ring.h"

namespace zafcv {

constexpr int16_t kFlickerMode = 1;
constexpr int16_t kAveragingMode = 2;
constexpr int kWindowFrames = 1 + kLookAheadFrames;  // the averaging window: frames i to i + 6

// Filters frame i of the ring in place (mode 2 also frames i + 1 to i + 6). Frame i - 1 is
// only read; for i = 0 the current frame stands in for it. Other modes change nothing.
void apply_filter(FrameRing& ring, int i, int16_t mode, int16_t level);

// The number of the four 2-bit pixel fields in which a and b differ (0-4).
int pixel_difference_count(uint8_t a, uint8_t b);

}  // namespace zafcv
