// Reading a ZAF4/ZAF5 frame-record payload back into a grey frame.
//
// Control bytes, told apart by bits 7-6:
//   00cccLLL  copy c bytes from the previous frame, then L literal bytes that follow
//   01nnnnnn  copy n bytes from the previous frame
//   10nnnnnn  n literal bytes follow
//   11cccRRR  copy c bytes, then R bytes each equal to the byte before it
#pragma once

#include <cstdint>
#include <span>

#include "formats/zaf.h"

namespace zaf {

// The control bytes' forms and fields, for the coder and the decoder alike.
constexpr uint8_t kFormMask = 0xC0;     // bits 7-6 select the form
constexpr uint8_t kCopyLiteral = 0x00;  // 00cccLLL
constexpr uint8_t kLongCopy = 0x40;     // 01nnnnnn
constexpr uint8_t kLongLiteral = 0x80;  // 10nnnnnn
constexpr uint8_t kCopyRepeat = 0xC0;   // 11cccRRR
constexpr uint8_t kLongCountMask = 0x3F;
constexpr int kShortCopyShift = 3;      // ccc in bits 5-3 of 00cccLLL and 11cccRRR
constexpr uint8_t kShortCountMask = 0x07;
constexpr int kShortRunLimit = 8;       // counts 1-7 fit a three-bit field
constexpr int kLongRunMax = 63;         // counts up to 63 fit six bits
constexpr int kRepeatRunMax = 7;

enum class PayloadStatus {
  ok,
  ends_early,      // the payload runs out before 2208 frame bytes are produced
  overruns,        // a control byte would produce bytes past the end of the frame
  trailing_bytes,  // bytes are left over once the frame is complete
  repeat_at_start, // a repeat at frame byte 0, which has no byte before it
};

// Rebuilds frame from payload. previous is the frame decoded just before (all zero bytes
// for a clip's first frame). frame is fully written only when the result is ok.
// Control bytes the coder never writes (0x00, long runs under 8, a repeat count of 0) are
// read by the plain meaning of their fields.
PayloadStatus decode_payload(std::span<const uint8_t> payload,
                             std::span<const uint8_t, kGreyFrameBytes> previous,
                             std::span<uint8_t, kGreyFrameBytes> frame);

// A short English description of a status, for messages.
const char* payload_status_text(PayloadStatus status);

}  // namespace zaf
