// Reading a frame-record payload back: the four control-byte forms, and payloads that end
// early, run past the frame, leave bytes over or repeat before the first byte.
#include "formats/payload.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using Frame = std::array<uint8_t, zaf::kGreyFrameBytes>;

// Takes the left side by value and appends to that copy, so payloads can be chained from pieces
// without changing them.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
// The parentheses matter: with braces this would be a list of two bytes, n and v, instead of n
// copies of v.
Bytes times(int n, uint8_t v) { return Bytes(size_t(n), v); }

Frame filled(uint8_t v) {
  Frame f;
  f.fill(v);
  return f;
}

// A previous frame whose bytes tell the positions apart.
Frame ramp() {
  Frame f;
  // The factor 7 is odd, so values recur only every 256 positions, and a copy from a nearby wrong
  // position gives a different byte.
  for (size_t p = 0; p < f.size(); ++p) f[p] = uint8_t(p * 7 + 3);
  return f;
}

zaf::PayloadStatus decode(const Bytes& payload, const Frame& previous, Frame& frame) {
  return zaf::decode_payload(payload, previous, frame);
}

TEST(DecodePayload, WorkedExamples) {
  Frame frame{};
  // Copy 3 and literal 0xAA, two repeats of it, then three literals bring the frame to byte 9. The
  // 34 long copies of 63 add 2142, and 0x79 copies the last 57, which makes 2208.
  Bytes after_first = Bytes{0x19, 0xAA, 0xC2, 0x03, 0x1B, 0x55, 0xE4} + times(34, 0x7F) + Bytes{0x79};
  ASSERT_EQ(decode(after_first, filled(0x55), frame), zaf::PayloadStatus::ok);
  // Byte 7 is not listed as a change, because its literal 0x55 equals the previous frame's byte.
  Frame expected = filled(0x55);
  expected[3] = expected[4] = expected[5] = 0xAA;
  expected[6] = 0x1B;
  expected[8] = 0xE4;
  EXPECT_EQ(frame, expected);

  // One literal zero, 315 x 7 = 2205 repeats and 2 more fill the 2208 bytes. The previous frame is
  // all 0xFF, so a byte copied by mistake would show.
  Bytes black_first = Bytes{0x01, 0x00} + times(315, 0xC7) + Bytes{0xC2};
  ASSERT_EQ(decode(black_first, filled(0xFF), frame), zaf::PayloadStatus::ok);
  EXPECT_EQ(frame, filled(0x00));
}

TEST(DecodePayload, EachFormAtTheStartOfAFrame) {
  // Each payload starts with the bytes under test and ends with long copies up to 2208.
  const Frame previous = ramp();
  struct Case {
    const char* name;
    Bytes head;
    int covered;         // frame bytes the head produces
    Bytes first_bytes;   // what they are
  } cases[] = {
      {"copy-literal", {0x1A, 0xF0, 0xF1}, 5, {previous[0], previous[1], previous[2], 0xF0, 0xF1}},
      {"copy only", {0x10}, 2, {previous[0], previous[1]}},
      {"long copy", {0x48}, 8, Bytes(previous.begin(), previous.begin() + 8)},
      {"long literal", Bytes{0x88} + times(8, 0x42), 8, times(8, 0x42)},
      {"copy-repeat", {0xCB}, 4, {previous[0], previous[0], previous[0], previous[0]}},
      {"literal then repeats", {0x01, 0x99, 0xC3}, 4, {0x99, 0x99, 0x99, 0x99}},
      // Never written by the coder, read by their fields all the same.
      {"no-op control byte", {0x00, 0x00, 0x09, 0x77}, 2, {previous[0], 0x77}},
      {"short long copy", {0x41, 0x80, 0x81, 0x66}, 2, {previous[0], 0x66}},
      {"repeat count 0", {0xC8}, 1, {previous[0]}},
  };
  for (const Case& c : cases) {
    Bytes payload = c.head;
    int p = c.covered;
    // Completes the frame with copies of 63 and one shorter copy. After a head of 5 bytes 2203 are
    // left: 34 x 63 = 2142, then 61 as 0x7D. The last one is added only when something is left,
    // since a control byte after a full frame counts as trailing.
    for (; zaf::kGreyFrameBytes - p >= 63; p += 63) payload.push_back(0x7F);
    if (p < zaf::kGreyFrameBytes) payload.push_back(uint8_t(0x40 + (zaf::kGreyFrameBytes - p)));
    Frame frame{};
    ASSERT_EQ(decode(payload, previous, frame), zaf::PayloadStatus::ok) << c.name;
    EXPECT_EQ(Bytes(frame.begin(), frame.begin() + c.covered), c.first_bytes) << c.name;
    // The tail must match the previous frame at the same positions, which also proves that the
    // head moved the frame position by exactly covered bytes.
    EXPECT_TRUE(std::equal(frame.begin() + c.covered, frame.end(), previous.begin() + c.covered))
        << c.name;
  }
}

// After 35 long copies 3 bytes of the frame are left. 0x20 asks for 4 copies and overruns, and so
// does 0x12, whose 2 copies fit but whose 2 literals make 4 in all. 0x03 asks for 3 literals,
// which fit, but just one follows, so the payload ends early.
TEST(DecodePayload, BrokenPayloads) {
  const Bytes whole = times(35, 0x7F) + Bytes{0x18};  // 2205 + 3 copies
  struct Case {
    const char* name;
    Bytes payload;
    zaf::PayloadStatus status;
  } cases[] = {
      {"empty", {}, zaf::PayloadStatus::ends_early},
      {"too few copies", times(35, 0x7F), zaf::PayloadStatus::ends_early},
      {"literals missing", times(35, 0x7F) + Bytes{0x03, 0x01}, zaf::PayloadStatus::ends_early},
      {"long literal missing bytes", Bytes{0xBF} + times(62, 0), zaf::PayloadStatus::ends_early},
      {"copy past the end", times(35, 0x7F) + Bytes{0x20}, zaf::PayloadStatus::overruns},
      {"long copy past the end", times(35, 0x7F) + Bytes{0x48}, zaf::PayloadStatus::overruns},
      {"literals past the end", times(35, 0x7F) + Bytes{0x04, 1, 2, 3, 4}, zaf::PayloadStatus::overruns},
      {"copy fits, literals do not", times(35, 0x7F) + Bytes{0x12, 9, 9}, zaf::PayloadStatus::overruns},
      {"repeats past the end", times(35, 0x7F) + Bytes{0xC4}, zaf::PayloadStatus::overruns},
      {"a byte left over", whole + Bytes{0x00}, zaf::PayloadStatus::trailing_bytes},
      {"a control byte left over", whole + Bytes{0x01, 0x05}, zaf::PayloadStatus::trailing_bytes},
      {"repeat at byte 0", Bytes{0xC1} + times(36, 0x7F), zaf::PayloadStatus::repeat_at_start},
      {"repeat at byte 0 after nothing", Bytes{0x00, 0xC7}, zaf::PayloadStatus::repeat_at_start},
  };
  for (const Case& c : cases) {
    Frame frame{};
    // The status alone is compared, because the frame's contents are not settled when decoding
    // fails.
    EXPECT_EQ(decode(c.payload, filled(1), frame), c.status) << c.name;
  }
  Frame frame{};
  EXPECT_EQ(decode(whole, filled(1), frame), zaf::PayloadStatus::ok);
  // 0xC9 copies byte 0 and repeats it into byte 1. The long copies then reach 2207 and 0x08 copies
  // the last byte.
  EXPECT_EQ(decode(Bytes{0xC9} + times(35, 0x7F) + Bytes{0x08}, ramp(), frame),
            zaf::PayloadStatus::ok);  // a repeat after a copy at byte 0 has a byte before it
}

TEST(DecodePayload, CutAtEveryLengthEndsEarly) {
  // Mixed forms with literals, so that cuts fall inside literal data and between controls.
  Bytes payload = Bytes{0x19, 0xAA, 0xC2, 0x03, 0x1B, 0x55, 0xE4, 0x8A} + times(10, 0x31) +
                  Bytes{0x7F, 0xD3} + times(33, 0x7F) + Bytes{0x6A};
  Frame frame{};
  // The whole payload has to decode first: its last control byte, 0x6A, copies the final 42 bytes
  // from 2166 to 2208. Each shorter prefix therefore leaves the frame incomplete.
  ASSERT_EQ(decode(payload, filled(2), frame), zaf::PayloadStatus::ok);
  // Length 0 is included. One frame serves every round, since a repeat reads back only bytes
  // written in the same call and leftovers cannot affect the result.
  for (size_t len = 0; len < payload.size(); ++len) {
    Bytes cut(payload.begin(), payload.begin() + long(len));
    EXPECT_EQ(decode(cut, filled(2), frame), zaf::PayloadStatus::ends_early) << len;
  }
}

TEST(DecodePayload, StatusTexts) {
  // Asks for a text of some length for each status and leaves the wording free.
  for (auto s : {zaf::PayloadStatus::ok, zaf::PayloadStatus::ends_early, zaf::PayloadStatus::overruns,
                 zaf::PayloadStatus::trailing_bytes, zaf::PayloadStatus::repeat_at_start})
    EXPECT_GT(std::string(zaf::payload_status_text(s)).size(), 5u);
  // Compares the characters, not the pointers, so two statuses sharing one wording would fail.
  EXPECT_STRNE(zaf::payload_status_text(zaf::PayloadStatus::ends_early),
               zaf::payload_status_text(zaf::PayloadStatus::overruns));
}

}  // namespace
