/*
 * Decodes a payload control byte by control byte: counts_of turns each into copy, literal and
 * repeat counts, and decode_payload carries them out in that order. One position runs through the
 * payload and one through the frame, and the result is ok only when both reach their ends
 * together.
 */
#include "formats/payload.h"

namespace zaf {

namespace {

struct Counts {
  int copy = 0;
  int literal = 0;
  int repeat = 0;
};

Counts counts_of(uint8_t control) {
  // 0xD3 is 11 010 011: short_copy 2 and low 3, so two copied bytes and three repeats.
  const int short_copy = (control >> kShortCopyShift) & kShortCountMask;
  const int low = control & kShortCountMask;
  switch (control & kFormMask) {
    case kCopyLiteral: return {short_copy, low, 0};
    case kLongCopy: return {control & kLongCountMask, 0, 0};
    case kLongLiteral: return {0, control & kLongCountMask, 0};
    case kCopyRepeat: break;
  }
  return {short_copy, 0, low};
}

}  // namespace

PayloadStatus decode_payload(std::span<const uint8_t> payload,
                             std::span<const uint8_t, kGreyFrameBytes> previous,
                             std::span<uint8_t, kGreyFrameBytes> frame) {
  size_t in = 0;  // next payload byte
  size_t p = 0;   // next frame byte
  // A control byte whose counts are all 0 moves only the payload position, so the loop still ends.
  while (p < frame.size()) {
    if (in == payload.size()) return PayloadStatus::ends_early;
    const Counts c = counts_of(payload[in++]);

    // Every count is checked against what is left before anything is taken.
    if (size_t(c.copy + c.literal + c.repeat) > frame.size() - p) return PayloadStatus::overruns;
    if (size_t(c.literal) > payload.size() - in) return PayloadStatus::ends_early;
    // Copies in the same control byte come first and give the repeat its byte, so 0xC9 is valid at
    // the start and 0xC1 is not.
    if (c.repeat > 0 && p + size_t(c.copy) == 0) return PayloadStatus::repeat_at_start;

    for (int k = 0; k < c.copy; ++k, ++p) frame[p] = previous[p];
    for (int k = 0; k < c.literal; ++k, ++p) frame[p] = payload[in++];
    for (int k = 0; k < c.repeat; ++k, ++p) frame[p] = frame[p - 1];
  }
  return in == payload.size() ? PayloadStatus::ok : PayloadStatus::trailing_bytes;
}

const char* payload_status_text(PayloadStatus status) {
  switch (status) {
    case PayloadStatus::ok: return "payload is complete";
    case PayloadStatus::ends_early: return "payload ends before the frame is complete";
    case PayloadStatus::overruns: return "payload runs past the end of the frame";
    case PayloadStatus::trailing_bytes: return "payload has bytes left after the frame";
    case PayloadStatus::repeat_at_start: return "payload repeats a byte before the first";
  }
  return "payload status unknown";
}

}  // namespace zaf
