#include "zafcv/framecode.h"

#include <array>

namespace zafcv {

namespace {

constexpr int kFrameBytes = zaf::kGreyFrameBytes;

// Length of the run of class cls starting at p, at most limit bytes.
int run_length(std::span<const uint8_t, kFrameBytes> classes, int p, uint8_t cls, int limit) {
  int n = 0;
  while (p + n < kFrameBytes && n < limit && classes[size_t(p + n)] == cls) ++n;
  return n;
}

// Appends bytes to the payload; the coder's worst case fits kMaxCodedPayloadBytes.
struct PayloadWriter {
  std::span<uint8_t, zaf::kMaxCodedPayloadBytes> out;
  int length = 0;

  void put(uint8_t b) { out[size_t(length++)] = b; }
  void put(std::span<const uint8_t> bytes) {
    for (uint8_t b : bytes) put(b);
  }
};

}  // namespace

void classify_frame(std::span<const uint8_t, kFrameBytes> current,
                    std::span<const uint8_t, kFrameBytes> previous, bool has_previous,
                    std::span<uint8_t, kFrameBytes> classes) {
  for (int p = 0; p < kFrameBytes; ++p) {
    size_t i = size_t(p);
    if (has_previous && current[i] == previous[i])
      classes[i] = kCopyByte;
    else if (p > 0 && current[i] == current[i - 1])
      classes[i] = kRepeatByte;
    else
      classes[i] = kLiteralByte;
  }
  // A lone copy or repeat byte between two literals is cheaper stored: it joins their run.
  // Demoting q never makes q + 1 lone, since q + 1 is literal already.
  for (size_t q = 1; q + 1 < size_t(kFrameBytes); ++q)
    if (classes[q - 1] == kLiteralByte && classes[q + 1] == kLiteralByte) classes[q] = kLiteralByte;
}

int code_frame(std::span<const uint8_t, kFrameBytes> current,
               std::span<const uint8_t, kFrameBytes> previous, bool has_previous,
               std::span<uint8_t, zaf::kMaxCodedPayloadBytes> payload) {
  std::array<uint8_t, kFrameBytes> classes;
  classify_frame(current, previous, has_previous, classes);

  PayloadWriter w{payload};
  int p = 0;
  while (p < kFrameBytes) {
    uint8_t open = 0;  // the control byte being built; 0 means nothing in it yet

    if (int n = run_length(classes, p, kCopyByte, kLongRunMax); n > 0) {
      if (n < kShortRunLimit) {
        open = uint8_t(n << kShortCopyShift);
      } else {
        w.put(uint8_t(kLongCopy + n));
      }
      p += n;
    }

    if (int r = run_length(classes, p, kRepeatByte, kRepeatRunMax); r > 0) {
      w.put(uint8_t(open + kCopyRepeat + r));
      open = 0;
      p += r;
    }

    if (int l = run_length(classes, p, kLiteralByte, kLongRunMax); l > 0) {
      if (l < kShortRunLimit) {
        w.put(uint8_t(open + l));
      } else {
        if (open != 0) w.put(open);  // the short copy count stands alone: 00ccc000
        w.put(uint8_t(kLongLiteral + l));
      }
      open = 0;
      w.put(current.subspan(size_t(p), size_t(l)));
      p += l;
    }

    if (open != 0) w.put(open);  // a short copy run that reaches the end of the frame
  }
  return w.length;
}

}  // namespace zafcv
