// The temporal filters' fast path: the same frames as apply_filter. The flicker filter and
// the search for the positions the averaging filter can change go sixteen bytes at a time
// (eight without SSE2); the averaging filter then works on sixteen such positions at once,
// one in each lane of a vector (without SSE2: one at a time, from small tables), with no
// branch on the pixels.
#pragma once

#include <cstdint>

#include "zafcv/frame_ring.h"

namespace zafcv {

// apply_filter, byte for byte.
void apply_filter_fast(FrameRing& ring, int i, int16_t mode, int16_t level);

}  // namespace zafcv
