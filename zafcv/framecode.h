// Run-coding of one grey frame against the frame before it: the ZAF4/ZAF5 record payload.
//
// Every frame byte gets a class (copy: as in the previous frame; repeat: as the byte before
// it; literal: stored), single copy or repeat bytes between two literals become literals,
// and runs of equal class go out as control bytes:
//   00cccLLL  c copy bytes (0-7), then L literal bytes (0-7) that follow
//   01nnnnnn  n copy bytes (8-63)
//   10nnnnnn  n literal bytes (8-63) that follow
//   11cccRRR  c copy bytes (0-7), then R repeat bytes (1-7)
#pragma once

#include <cstdint>
#include <span>

#include "formats/payload.h"
#include "formats/zaf.h"

namespace zafcv {

// The control bytes' forms and fields, as the payload decoder reads them; both coders use them.
using zaf::kCopyRepeat;
using zaf::kLongCopy;
using zaf::kLongLiteral;
using zaf::kLongRunMax;
using zaf::kRepeatRunMax;
using zaf::kShortCopyShift;
using zaf::kShortRunLimit;

// Byte classes of the coder.
enum : uint8_t {
  kLiteralByte = 0,
  kCopyByte = 1,
  kRepeatByte = 2,
};

// Codes current against previous (read only when has_previous) into payload and returns
// the payload length, 36 to kMaxCodedPayloadBytes. Neither frame is changed.
int code_frame(std::span<const uint8_t, zaf::kGreyFrameBytes> current,
               std::span<const uint8_t, zaf::kGreyFrameBytes> previous, bool has_previous,
               std::span<uint8_t, zaf::kMaxCodedPayloadBytes> payload);

// The class table code_frame works from, after the isolated-byte demotion.
void classify_frame(std::span<const uint8_t, zaf::kGreyFrameBytes> current,
                    std::span<const uint8_t, zaf::kGreyFrameBytes> previous, bool has_previous,
                    std::span<uint8_t, zaf::kGreyFrameBytes> classes);

}  // namespace zafcv
