// The frame coder's fast path: the same payload as code_frame. The classes and the run
// starts are worked out sixteen bytes at a time (eight without SSE2) into bitmaps, and each
// run is then coded from one table row, with no branch on the picture.
#pragma once

#include <cstdint>
#include <span>

#include "formats/zaf.h"

namespace zafcv {

// code_frame, byte for byte.
int code_frame_fast(std::span<const uint8_t, zaf::kGreyFrameBytes> current,
                    std::span<const uint8_t, zaf::kGreyFrameBytes> previous, bool has_previous,
                    std::span<uint8_t, zaf::kMaxCodedPayloadBytes> payload);

}  // namespace zafcv
