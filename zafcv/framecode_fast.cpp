#include "framecode_fast.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "byte_words.h"
#include "framecode.h"

namespace zafcv {

namespace {

constexpr int kFrameBytes = zaf::kGreyFrameBytes;
static_assert(kFrameBytes % kWordBytes == 0);

constexpr uint8_t kLongCopy = 0x40;     // 01nnnnnn
constexpr uint8_t kLongLiteral = 0x80;  // 10nnnnnn
constexpr uint8_t kCopyRepeat = 0xC0;   // 11cccRRR
constexpr int kShortCopyShift = 3;      // ccc in bits 5-3 of 00cccLLL and 11cccRRR
constexpr int kShortRunLimit = 8;
constexpr int kLongRunMax = 63;
constexpr int kRepeatRunMax = 7;

// A class no byte has: it stands around the frame's classes, so that a run stops at the
// frame's end and bytes 0 and 2207 have no literal neighbour outside the frame.
constexpr uint8_t kNoClass = 3;

// Classes with one guard byte before and a guard word after the frame's own.
struct ClassTable {
  ClassTable() {
    bytes.front() = kNoClass;
    std::fill(bytes.end() - kWordBytes, bytes.end(), kNoClass);
  }
  std::array<uint8_t, 1 + kFrameBytes + kWordBytes> bytes;
  uint8_t* frame() { return bytes.data() + 1; }
};

// Classes of the eight bytes at p before the demotion: copy where the byte equals the
// previous frame's, else repeat where it equals the byte before it, else literal.
uint64_t classes_of(uint64_t now, uint64_t before, uint64_t previous, uint64_t copy_allowed) {
  const uint64_t copy = equal_bytes(now, previous) & copy_allowed;
  const uint64_t repeat = equal_bytes(now, before) & ~copy;
  static_assert(kCopyByte == 1 && kRepeatByte == 2 && kLiteralByte == 0);
  return (copy >> 7) | (repeat >> 6);
}

void classify(const uint8_t* current, const uint8_t* previous, bool has_previous,
              uint8_t* classes) {
  const uint64_t copy_allowed = has_previous ? ~uint64_t(0) : 0;
  // Byte 0 has no byte before it: its stand-in differs from it, so it is never a repeat.
  const uint64_t first = load_word(current);
  store_word(classes, classes_of(first, (first << 8) | uint8_t(~first), load_word(previous),
                                 copy_allowed));
  for (int p = kWordBytes; p < kFrameBytes; p += kWordBytes)
    store_word(classes + p, classes_of(load_word(current + p), load_word(current + p - 1),
                                       load_word(previous + p), copy_allowed));
}

// Literal flags (0x01 a byte) of eight classes.
uint64_t literal_flags(uint64_t classes) { return equal_bytes(classes, 0) >> 7; }

// A copy or repeat byte between two literals becomes literal. The result equals the
// sequential pass: a demoted byte's neighbours are literal already.
void demote_lone_bytes(const uint8_t* classes, uint8_t* demoted) {
  for (int p = 0; p < kFrameBytes; p += kWordBytes) {
    const uint64_t lone =
        literal_flags(load_word(classes + p - 1)) & literal_flags(load_word(classes + p + 1));
    // Every byte flagged 0x01 in lone becomes 0 (literal); the others stay.
    store_word(demoted + p, load_word(classes + p) & ~(lone * 0xFF));
  }
}

// Where the runs of equal class start: bit q is set when class q differs from class q - 1,
// for q = 1 to 2208 (the guard after the frame always differs).
class RunStarts {
 public:
  static constexpr unsigned kBitsPerWord = 64;

  explicit RunStarts(const uint8_t* classes) {
    bits_.fill(0);
    constexpr uint64_t kGatherFlags = 0x0102040810204080u;  // byte flags 0x01 to bits 0-7
    for (int p = 0; p <= kFrameBytes; p += kWordBytes) {
      const uint64_t starts =
          (~equal_bytes(load_word(classes + p), load_word(classes + p - 1)) & kHighBits) >> 7;
      const unsigned at = unsigned(p);
      bits_[at / kBitsPerWord] |= ((starts * kGatherFlags) >> 56) << (at % kBitsPerWord);
    }
  }

  // Length of the run that covers p, from p on, at most limit.
  int run_length(int p, int limit) const {
    unsigned q = unsigned(p) + 1;
    for (;;) {
      const uint64_t ahead = bits_[q / kBitsPerWord] >> (q % kBitsPerWord);
      if (ahead != 0) return std::min(limit, int(q) + std::countr_zero(ahead) - p);
      q = (q | (kBitsPerWord - 1)) + 1;
    }
  }

 private:
  std::array<uint64_t, (kFrameBytes + kWordBytes) / kBitsPerWord + 1> bits_;
};

}  // namespace

int code_frame_fast(std::span<const uint8_t, kFrameBytes> current,
                    std::span<const uint8_t, kFrameBytes> previous, bool has_previous,
                    std::span<uint8_t, zaf::kMaxCodedPayloadBytes> payload) {
  ClassTable raw, classes;
  classify(current.data(), previous.data(), has_previous, raw.frame());
  demote_lone_bytes(raw.frame(), classes.frame());
  const uint8_t* cls = classes.frame();
  const RunStarts runs(cls);

  uint8_t* out = payload.data();
  int p = 0;
  while (p < kFrameBytes) {
    uint8_t open = 0;  // the control byte being built; 0 means nothing in it yet

    if (cls[p] == kCopyByte) {
      const int n = runs.run_length(p, kLongRunMax);
      if (n < kShortRunLimit)
        open = uint8_t(n << kShortCopyShift);
      else
        *out++ = uint8_t(kLongCopy + n);
      p += n;
    }

    if (cls[p] == kRepeatByte) {
      const int r = runs.run_length(p, kRepeatRunMax);
      *out++ = uint8_t(open + kCopyRepeat + r);
      open = 0;
      p += r;
    }

    if (cls[p] == kLiteralByte) {
      const int l = runs.run_length(p, kLongRunMax);
      if (l < kShortRunLimit) {
        *out++ = uint8_t(open + l);
      } else {
        if (open != 0) *out++ = open;  // the short copy count stands alone: 00ccc000
        *out++ = uint8_t(kLongLiteral + l);
      }
      open = 0;
      std::memcpy(out, current.data() + p, size_t(l));
      out += l;
      p += l;
    }

    if (open != 0) *out++ = open;  // a short copy run that reaches the end of the frame
  }
  return int(out - payload.data());
}

}  // namespace zafcv
