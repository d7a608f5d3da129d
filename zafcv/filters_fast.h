// The temporal filters' fast path: the same frames as apply_filter. Whole words of eight
// bytes where nothing can change are passed over at once; at the bytes left, pixel counts
// and rounded means come from small tables instead of field-by-field arithmetic.
#pragma once

#include <cstdint>

#include "frame_ring.h"

namespace zafcv {

// apply_filter, byte for byte.
void apply_filter_fast(FrameRing& ring, int i, int16_t mode, int16_t level);

}  // namespace zafcv
