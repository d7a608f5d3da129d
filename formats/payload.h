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

#include "zaf.h"

namespace zaf {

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
