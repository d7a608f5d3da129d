// The frame coder's fast path: the same payload as code_frame, with the classes worked out
// and the runs measured eight bytes at a time.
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
