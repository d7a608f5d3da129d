// The frame coder: classes and demotion, the four control-byte forms, payload sizes.
#include "zafcv/framecode.h"

#include <gtest/gtest.h>

#include <functional>

#include "zafcv/tests/clip_helpers.h"

namespace {

using namespace zafcvtest;

// Takes the n raw bytes that should follow a literal control byte in an expected payload. There is
// no bounds check, so from + n must not pass the end of the frame.
Bytes slice(const Frame& f, int from, int n) {
  return Bytes(f.begin() + from, f.begin() + from + n);
}

// The top two bits of a control byte pick its form: 00 is copies then literals and 11 copies then
// repeats, three bits for each count; 01 is copies alone and 10 literals alone, with a six-bit
// count. Literal bytes follow their control byte.
TEST(CodeFrame, WorkedExampleAfterTheFirstFrame) {
  Frame previous = filled(0x55);
  Frame current = previous;
  current[3] = current[4] = current[5] = 0xAA;
  current[6] = 0x1B;
  current[8] = 0xE4;
  // 0x19 is 3 copies and 1 literal, and 0xC2 repeats that 0xAA twice. Byte 7 equals the previous
  // frame but stands alone between literals, so it is sent as the middle one of three literals
  // under 0x03. The other 2199 bytes are copies: 34 times 63, then 57 in 0x79.
  Bytes expected = concat({{0x19, 0xAA, 0xC2, 0x03, 0x1B, 0x55, 0xE4}, repeated(0x7F, 34), {0x79}});
  EXPECT_EQ(code(current, previous, true), expected);
  EXPECT_EQ(expected.size(), 42u);
}

TEST(CodeFrame, WorkedExampleBlackFirstFrame) {
  // Byte 0 has no byte before it to repeat, so it goes out as a literal. The other 2207 bytes are
  // repeats, at most 7 to a control byte: 315 times 7, then 2.
  Bytes expected = concat({{0x01, 0x00}, repeated(0xC7, 315), {0xC2}});
  EXPECT_EQ(code(filled(0), filled(0), false), expected);
  EXPECT_EQ(expected.size(), 318u);
}

TEST(CodeFrame, FirstFrameTakesNothingFromThePreviousFrame) {
  // Equal to the "previous" frame everywhere, yet coded from its own bytes alone.
  Frame f = filled(0x00);
  // If any copy were taken from the previous frame, the two payloads would differ, since one
  // previous frame matches at every byte and the other at none.
  EXPECT_EQ(code(f, f, false), code(f, filled(0xFF), false));
  EXPECT_EQ(code(f, f, false).size(), 318u);
}

TEST(CodeFrame, SizesOfWholeFrames) {
  Frame alternating;
  // Neighbouring bytes always differ, so with no previous frame nothing can be a repeat or a copy
  // and the whole frame is literal.
  for (int p = 0; p < kFrameBytes; ++p) alternating[size_t(p)] = uint8_t(p % 2 ? 0x1B : 0xE4);

  Bytes all_literal;
  // A long literal byte holds 63 at most, so 2208 literals need 35 full chunks and one of 3, which
  // is short enough for the copy-literal form: 2208 + 36 = 2244.
  for (int k = 0; k < 35; ++k) all_literal = concat({all_literal, {0xBF}, slice(alternating, 63 * k, 63)});
  all_literal = concat({all_literal, {0x03}, slice(alternating, 2205, 3)});

  EXPECT_EQ(code(filled(0x55), filled(0x55), true), concat({repeated(0x7F, 35), {0x18}}));
  EXPECT_EQ(code(alternating, filled(0), false), all_literal);
  EXPECT_EQ(all_literal.size(), 2244u);
}

TEST(CodeFrame, LargestPayload) {
  // 8 literals, then 220 groups of one repeat, one copy and 8 literals.
  std::vector<ClassRun> runs = {{'L', 8}};
  // A repeat next to a copy is not alone between literals, so neither is demoted. Copies come
  // before repeats in a control byte, so the two cannot share one, and 8 literals need a long
  // literal byte that has no room for the copy. Each group of 10 bytes thus costs 11, giving 9 +
  // 220 * 11 = 2429.
  for (int g = 0; g < 220; ++g) runs.insert(runs.end(), {{'R', 1}, {'C', 1}, {'L', 8}});
  FramePair f = frames_with_classes(classes_of(runs, 'C'));
  Bytes payload = code(f.current, f.previous, true);
  ASSERT_EQ(int(payload.size()), zaf::kMaxCodedPayloadBytes);
  EXPECT_EQ(Bytes(payload.begin() + 9, payload.begin() + 12), (Bytes{0xC1, 0x08, 0x88}));
  EXPECT_EQ(Bytes(payload.end() - 11, payload.end() - 8), (Bytes{0xC1, 0x08, 0x88}));
}

// Class patterns at the start of a frame (or over all of it), with the whole payload they
// give; expected builds it from the current frame's bytes.
TEST(CodeFrame, ClassPatterns) {
  // The runs set the classes from byte 0 and fill sets those of all bytes after them. Expected is
  // a function because the literal values are known only once the frame pair has been built.
  struct Case {
    const char* name;
    std::vector<ClassRun> runs;
    char fill;
    std::function<Bytes(const Frame&)> expected;
  };
  const Case cases[] = {
      {"lone copy between literals is demoted", {{'L', 1}, {'C', 1}, {'L', 1}}, 'C',
       [](const Frame& c) { return concat({{0x03}, slice(c, 0, 3), repeated(0x7F, 35)}); }},
      {"two copies between literals stay", {{'L', 1}, {'C', 2}, {'L', 1}}, 'C',
       [](const Frame& c) {
         return concat({{0x01}, slice(c, 0, 1), {0x11}, slice(c, 3, 1), repeated(0x7F, 34), {0x7E}});
       }},
      {"lone repeat between literals is demoted", {{'L', 1}, {'R', 1}, {'L', 1}}, 'C',
       [](const Frame& c) { return concat({{0x03}, slice(c, 0, 3), repeated(0x7F, 35)}); }},
      {"copy run of 64 carries its last byte", {{'L', 1}, {'C', 64}, {'L', 1}}, 'C',
       [](const Frame& c) {
         // 64 copies split into 63 and 1, and the odd one shares 0x09 with the literal after it.
         // The 2142 bytes left are exactly 34 full copy chunks, so no shorter one ends the
         // payload.
         return concat({{0x01}, slice(c, 0, 1), {0x7F, 0x09}, slice(c, 65, 1), repeated(0x7F, 34)});
       }},
      {"70 copies, a repeat, a literal", {{'C', 70}, {'R', 1}, {'L', 1}}, 'C',
       [](const Frame& c) {
         // The 7 copies left over from 70 fit the three-bit count and travel with the repeat in
         // 0xF9. The literal needs a control byte of its own, as that form carries none.
         return concat({{0x7F, 0xF9, 0x01}, slice(c, 71, 1), repeated(0x7F, 33), {0x79}});
       }},
      {"repeat run of 8", {{'L', 1}, {'R', 8}}, 'C',
       [](const Frame& c) {
         return concat({{0x01}, slice(c, 0, 1), {0xC7, 0xC1}, repeated(0x7F, 34), {0x79}});
       }},
      {"two copies, ten literals", {{'C', 2}, {'L', 10}}, 'C',
       [](const Frame& c) {
         // Ten literals do not fit the three-bit count, so the two copies are closed alone in 0x10
         // before the long literal byte 0x8A.
         return concat({{0x10, 0x8A}, slice(c, 2, 10), repeated(0x7F, 34), {0x76}});
       }},
      {"seven literals share a copy-literal byte", {{'L', 7}}, 'C',
       [](const Frame& c) { return concat({{0x07}, slice(c, 0, 7), repeated(0x7F, 34), {0x7B}}); }},
      {"eight literals take a long literal byte", {{'L', 8}}, 'C',
       [](const Frame& c) { return concat({{0x88}, slice(c, 0, 8), repeated(0x7F, 34), {0x7A}}); }},
      {"literal run of 64 goes on in a new control byte", {{'L', 64}}, 'C',
       [](const Frame& c) {
         return concat({{0xBF}, slice(c, 0, 63), {0x01}, slice(c, 63, 1), repeated(0x7F, 34), {0x10}});
       }},
      {"a repeat ends its control byte", {{'C', 1}, {'R', 1}, {'L', 1}}, 'C',
       [](const Frame& c) { return concat({{0xC9, 0x01}, slice(c, 2, 1), repeated(0x7F, 35)}); }},
      {"long copy, then a control byte without copies", {{'C', 8}, {'L', 1}}, 'C',
       [](const Frame& c) { return concat({{0x48, 0x01}, slice(c, 8, 1), repeated(0x7F, 34), {0x79}}); }},
      {"copy run of 63 then repeats", {{'C', 63}, {'R', 7}, {'L', 1}}, 'C',
       [](const Frame& c) { return concat({{0x7F, 0xC7, 0x01}, slice(c, 70, 1), repeated(0x7F, 33), {0x7A}}); }},
      {"lone copy at the very end stays a copy", {{'C', 2206}, {'L', 1}}, 'C',
       [](const Frame& c) { return concat({repeated(0x7F, 35), {0x09}, slice(c, 2206, 1), {0x08}}); }},
      {"lone repeat at the very end stays a repeat", {{'C', 2206}, {'L', 1}}, 'R',
       [](const Frame& c) { return concat({repeated(0x7F, 35), {0x09}, slice(c, 2206, 1), {0xC1}}); }},
      {"lone copy at byte 0 stays a copy", {{'C', 1}, {'L', 2}}, 'C',
       [](const Frame& c) { return concat({{0x0A}, slice(c, 1, 2), repeated(0x7F, 35)}); }},
  };
  for (const Case& c : cases) {
    // The pair must yield exactly these classes before demotion; the demotion cases rely on the
    // coder to change them.
    FramePair f = frames_with_classes(classes_of(c.runs, c.fill));
    EXPECT_EQ(code(f.current, f.previous, true), c.expected(f.current)) << c.name;
  }
}

TEST(ClassifyFrame, CopyBeatsRepeatAndDemotionUsesTheClassesBeforeThePass) {
  Frame previous = filled(0x00);
  Frame current = filled(0x00);
  // Byte 1 equals both the previous frame and byte 0: a copy byte. Then L C L C L demotes
  // both copies, L C C L keeps them.
  const uint8_t lit = 0xF0;
  const Bytes bytes = {0x00, 0x00, lit, 0x00, 0xF1, 0x00, 0xF2, 0xF3, 0x00, 0x00, 0xF4};
  std::copy(bytes.begin(), bytes.end(), current.begin());
  std::array<uint8_t, kFrameBytes> classes{};
  zafcv::classify_frame(current, previous, true, classes);
  using zafcv::kCopyByte, zafcv::kLiteralByte;
  // Byte 11 lies past the listed bytes and is still 0x00 in both frames. More copies follow it, so
  // it is not alone and stays a copy.
  const std::vector<uint8_t> expected = {kCopyByte,    kCopyByte,    kLiteralByte, kLiteralByte,
                                         kLiteralByte, kLiteralByte, kLiteralByte, kLiteralByte,
                                         kCopyByte,    kCopyByte,    kLiteralByte, kCopyByte};
  EXPECT_EQ(std::vector<uint8_t>(classes.begin(), classes.begin() + 12), expected);

  zafcv::classify_frame(current, previous, false, classes);
  EXPECT_EQ(classes[0], kLiteralByte);        // byte 0 is never a repeat byte
  EXPECT_EQ(classes[11], kLiteralByte);       // 0x00 after 0xF4
  // Byte 12 repeats the 0x00 of byte 11 and is followed by another repeat, so demotion leaves it.
  EXPECT_EQ(classes[12], zafcv::kRepeatByte); // no copies in a first frame
}

}  // namespace
