#include "zafcv/framecode_fast.h"

#include <array>
#include <bit>
#include <cstring>

#include "zafcv/byte_words.h"
#include "zafcv/framecode.h"

namespace zafcv {

namespace {

constexpr int kFrameBytes = zaf::kGreyFrameBytes;

// The bits of the last word that stand for frame bytes.
constexpr uint64_t kLastWordBytes = (uint64_t(1) << (kFrameBytes % kBitsPerWord)) - 1;
static_assert(kFrameBytes % kBitsPerWord != 0);

// Bit q of same_as_previous: current byte q equals previous byte q. Bit q of
// same_as_before: current byte q equals current byte q - 1 (never for byte 0).
void compare_bytes(const uint8_t* current, const uint8_t* previous, Bitmap& same_as_previous,
                   Bitmap& same_as_before) {
#if defined(ZAFCV_SSE2)
  BitmapMasks prev_masks, before_masks;
  {
    const __m128i now = load_vector(current);
    prev_masks.set(0, _mm_movemask_epi8(_mm_cmpeq_epi8(now, load_vector(previous))));
    before_masks.set(0, _mm_movemask_epi8(_mm_cmpeq_epi8(now, _mm_slli_si128(now, 1))) & ~1);
  }
  for (int v = 1; v < kFrameBytes / kVectorBytes; ++v) {
    const uint8_t* at = current + kVectorBytes * v;
    const __m128i now = load_vector(at);
    prev_masks.set(v, _mm_movemask_epi8(_mm_cmpeq_epi8(now, load_vector(previous + kVectorBytes * v))));
    before_masks.set(v, _mm_movemask_epi8(_mm_cmpeq_epi8(now, load_vector(at - 1))));
  }
  prev_masks.copy_to(same_as_previous);
  before_masks.copy_to(same_as_before);
#else
  // Eight bytes a step: the 0x80 flags of equal bytes gathered into eight bits.
  same_as_previous.fill(0);
  same_as_before.fill(0);
  const uint64_t first = load_word(current);
  for (int p = 0; p < kFrameBytes; p += kWordBytes) {
    const uint64_t now = load_word(current + p);
    const uint64_t before = p == 0 ? (first << 8) | uint8_t(~first) : load_word(current + p - 1);
    const unsigned word = unsigned(p) / kBitsPerWord, shift = unsigned(p) % kBitsPerWord;
    same_as_previous[word] |= flag_bits(equal_bytes(now, load_word(previous + p))) << shift;
    same_as_before[word] |= flag_bits(equal_bytes(now, before)) << shift;
  }
#endif
}

// The class table as two bitmaps, after the isolated-byte demotion: copy bytes and repeat
// bytes; every other frame byte is literal.
struct ClassBits {
  Bitmap copy, repeat;
};

void classify(const uint8_t* current, const uint8_t* previous, bool has_previous,
              ClassBits& classes) {
  Bitmap same_as_previous, same_as_before;
  compare_bytes(current, has_previous ? previous : current, same_as_previous, same_as_before);
  Bitmap literal;
  for (int w = 0; w < kBitmapWords; ++w) {
    const uint64_t copy = has_previous ? same_as_previous[size_t(w)] : 0;
    const uint64_t repeat = same_as_before[size_t(w)] & ~copy;
    classes.copy[size_t(w)] = copy;
    classes.repeat[size_t(w)] = repeat;
    literal[size_t(w)] = ~(copy | repeat);
  }
  literal.back() &= kLastWordBytes;  // nothing past the frame is literal
  classes.copy.back() &= kLastWordBytes;
  classes.repeat.back() &= kLastWordBytes;

  // A byte between two literals becomes literal. Bytes 0 and 2207 have a neighbour outside
  // the frame, which is not literal, so they stay.
  for (int w = 0; w < kBitmapWords; ++w) {
    const uint64_t below = w > 0 ? literal[size_t(w - 1)] >> (kBitsPerWord - 1) : 0;
    const uint64_t above = w + 1 < kBitmapWords ? literal[size_t(w + 1)] << (kBitsPerWord - 1) : 0;
    const uint64_t lone = ((literal[size_t(w)] << 1) | below) & ((literal[size_t(w)] >> 1) | above);
    classes.copy[size_t(w)] &= ~lone;
    classes.repeat[size_t(w)] &= ~lone;
  }
}

// Bit q set where the class of byte q differs from that of byte q - 1, for q = 1 to 2207,
// and at 2208, where the last run ends. Bit 0 is clear.
void find_run_starts(const ClassBits& classes, Bitmap& starts) {
  uint64_t copy_carry = 0, repeat_carry = 0;
  for (int w = 0; w < kBitmapWords; ++w) {
    const uint64_t copy = classes.copy[size_t(w)], repeat = classes.repeat[size_t(w)];
    starts[size_t(w)] = (copy ^ ((copy << 1) | copy_carry)) | (repeat ^ ((repeat << 1) | repeat_carry));
    copy_carry = copy >> (kBitsPerWord - 1);
    repeat_carry = repeat >> (kBitsPerWord - 1);
  }
  starts[0] &= ~uint64_t(1);
  starts[kFrameBytes / kBitsPerWord] |= uint64_t(1) << (kFrameBytes % kBitsPerWord);
}

// What a run of one class and a length that one control byte can hold puts out, after no
// open copy count or after one: a short copy run shares its control byte with the repeat
// or short literal run after it, and stands alone as 00ccc000 before a long literal run.
// The open count (bits 5-3) is added to the bytes put out: it joins the control byte, or
// is the first byte itself where it stands alone.
struct alignas(8) RunCode {  // eight bytes: a row is found by a shift
  uint16_t bytes;     // the control bytes, the first in the low byte, without the open count
  uint8_t controls;   // control bytes put out: 0 (a short copy run waits), 1 or 2
  uint8_t next_open;  // the copy count this run leaves open, in bits 5-3
  uint8_t literals;   // frame bytes stored after the control bytes
};

// Longest run of each class whose code is one RunCode; longer ones are cut first.
constexpr std::array<int, 3> kRunMax = [] {
  std::array<int, 3> max{};
  max[kLiteralByte] = kLongRunMax;
  max[kCopyByte] = kLongRunMax;
  max[kRepeatByte] = kRepeatRunMax;
  return max;
}();

// [class][length][1 if a copy count is open]
using RunCodes = std::array<std::array<std::array<RunCode, 2>, kLongRunMax + 1>, 3>;

constexpr RunCodes make_run_codes() {
  constexpr int kSecondByte = 8;
  RunCodes codes{};
  for (int n = 1; n <= kLongRunMax; ++n) {
    const auto count = uint8_t(n);
    const bool is_short = n < kShortRunLimit;
    // No copy count is open before a copy run: the run before it is of another class.
    const RunCode copy = is_short ? RunCode{0, 0, uint8_t(count << kShortCopyShift), 0}
                                  : RunCode{uint8_t(kLongCopy + count), 1, 0, 0};
    codes[kCopyByte][size_t(n)] = {copy, copy};
    if (n <= kRepeatRunMax) {
      const RunCode repeat{uint8_t(kCopyRepeat + count), 1, 0, 0};
      codes[kRepeatByte][size_t(n)] = {repeat, repeat};
    }
    if (is_short) {
      const RunCode literal{count, 1, 0, count};
      codes[kLiteralByte][size_t(n)] = {literal, literal};
    } else {
      const auto control = uint16_t(kLongLiteral + count);
      codes[kLiteralByte][size_t(n)] = {RunCode{control, 1, 0, count},
                                        RunCode{uint16_t(control << kSecondByte), 2, 0, count}};
    }
  }
  return codes;
}

constexpr RunCodes kRunCodes = make_run_codes();

// Room after the payload for the fixed-size stores of the emitter: two control bytes and
// the literal bytes rounded up to whole 16-byte blocks.
constexpr int kLiteralBlock = 16;
constexpr int kOutputSlack = 2 + kLongRunMax + kLiteralBlock;

// Copies the count (0 to 63) literal bytes at from into to, in whole 16-byte blocks where
// the frame has them: to has room for that, and the bytes past the count are overwritten
// by what comes after.
inline void copy_literals(uint8_t* to, const uint8_t* frame, int p, int count) {
  if (p + kLongRunMax + kLiteralBlock > kFrameBytes) [[unlikely]] {
    std::memcpy(to, frame + p, size_t(count));
    return;
  }
  const uint8_t* from = frame + p;
  std::memcpy(to, from, kLiteralBlock);
  std::memcpy(to + kLiteralBlock, from + kLiteralBlock, kLiteralBlock);
  for (int done = 2 * kLiteralBlock; done < count; done += kLiteralBlock)
    std::memcpy(to + done, from + done, kLiteralBlock);
}

}  // namespace

int code_frame_fast(std::span<const uint8_t, kFrameBytes> current,
                    std::span<const uint8_t, kFrameBytes> previous, bool has_previous,
                    std::span<uint8_t, zaf::kMaxCodedPayloadBytes> payload) {
  ClassBits classes;
  classify(current.data(), previous.data(), has_previous, classes);
  Bitmap starts;
  find_run_starts(classes, starts);

  const uint8_t* frame = current.data();
  std::array<uint8_t, zaf::kMaxCodedPayloadBytes + kOutputSlack> buffer;
  uint8_t* out = buffer.data();
  uint8_t open = 0;  // a short copy count waiting for the control byte after it
  int p = 0;         // where the run starts
  // The word of the bitmaps that holds the next run start, and its starts not yet taken.
  size_t word = 0;
  uint64_t ahead = starts[0], copy_bits = classes.copy[0], repeat_bits = classes.repeat[0];
  const auto class_at = [&](int bit) {
    return size_t(((copy_bits >> bit) & 1) * kCopyByte + ((repeat_bits >> bit) & 1) * kRepeatByte);
  };
  size_t cls = class_at(0);  // the class of the run from p
  for (;;) {
    while (ahead == 0) {
      ++word;
      ahead = starts[word];
      copy_bits = classes.copy[word];
      repeat_bits = classes.repeat[word];
    }
    const int bit = std::countr_zero(ahead);
    ahead &= ahead - 1;
    const int end = int(word) * kBitsPerWord + bit;
    const size_t next_cls = class_at(bit);
    int n = end - p;
    if (n > kRunMax[cls]) [[unlikely]] {
      // Whole control bytes of the longest count first; the rest is coded below.
      const int most = kRunMax[cls];
      do {
        if (cls == kCopyByte) {
          *out++ = uint8_t(kLongCopy + most);
        } else if (cls == kRepeatByte) {
          *out++ = uint8_t(open + kCopyRepeat + most);
        } else {
          if (open != 0) *out++ = open;  // the short copy count stands alone: 00ccc000
          *out++ = uint8_t(kLongLiteral + most);
          std::memcpy(out, frame + p, size_t(most));
          out += most;
        }
        open = 0;
        p += most;
        n -= most;
      } while (n > most);
    }

    // Worked out without branches: the classes and lengths of the runs follow no pattern.
    const RunCode& code = kRunCodes[cls][size_t(n)][open != 0];
    const unsigned bytes = code.bytes + open;
    out[0] = uint8_t(bytes);
    out[1] = uint8_t(bytes >> 8);
    out += code.controls;
    open = code.next_open;
    copy_literals(out, frame, p, code.literals);
    out += code.literals;

    p = end;
    cls = next_cls;
    if (p == kFrameBytes) break;
  }
  if (open != 0) *out++ = open;  // a short copy run that reaches the end of the frame

  const auto length = size_t(out - buffer.data());
  std::memcpy(payload.data(), buffer.data(), length);
  return int(length);
}

}  // namespace zafcv
