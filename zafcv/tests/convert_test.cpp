// The conversion over streams: header, console text, the frame ring with its look-ahead,
// copies past the end, short inputs and write errors.
#include "zafcv/convert.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "zafcv/tests/clip_helpers.h"
#include "zafcv/console_progress.h"
#include "tests/support/fixtures.h"
#include "zafcv/filters.h"

namespace {

using namespace zafcvtest;
using zafcv::ConvertStatus;

TEST(Convert, HeaderConsoleAndOneRecordPerFrame) {
  std::vector<Frame> frames = {filled(0x00), filled(0x1B), filled(0x1B)};
  frames[1][700] = 0xE4;
  Bytes clip = zaf3_of(frames, 15);
  clip[8] = 0x77;  // the reserved byte is dropped
  Conversion c = convert(clip, 0, 1);
  EXPECT_EQ(c.result.status, ConvertStatus::ok);
  EXPECT_EQ(c.result.frame_count, 3);
  EXPECT_EQ(c.result.frames_read, 3);
  EXPECT_EQ(c.console, "frames = 3\n1\r2\r3\r");
  EXPECT_EQ(Bytes(c.output.begin(), c.output.begin() + 9),
            (Bytes{'Z', 'A', 'F', '4', 0x1A, 0x03, 0x00, 0x0F, 0x00}));
  EXPECT_EQ(decode_zaf4(c.output), frames);
}

TEST(Convert, CountsWithoutFrames) {
  // Frames in the file are not read when the count is 0.
  Bytes clip = zaftest::make_zaf3(0, 25, {to_bytes(filled(0x42))});
  Conversion c = convert(clip, 2, 4);
  EXPECT_EQ(c.result.status, ConvertStatus::ok);
  EXPECT_EQ(c.result.frames_read, 0);
  EXPECT_EQ(c.console, "frames = 0\n");
  EXPECT_EQ(c.output, (Bytes{'Z', 'A', 'F', '4', 0x1A, 0x00, 0x00, 25, 0x00}));
}

TEST(Convert, CountsOf32768AndUpAreRefusedBeforeAnyOutput) {
  for (uint16_t count : {uint16_t(0x8000), uint16_t(0xFFFF)}) {
    Bytes clip = zaftest::make_zaf3(count, 25, {to_bytes(filled(0x42))});
    Conversion c = convert(clip, 2, 4);
    EXPECT_EQ(c.result.status, ConvertStatus::count_out_of_range) << count;
    EXPECT_EQ(c.result.frames_read, 0) << count;
    EXPECT_EQ(c.console, "") << count;
    EXPECT_TRUE(c.output.empty()) << count;
  }
}

TEST(Convert, BrokenHeadersWriteNothing) {
  struct Case {
    Bytes input;
    ConvertStatus status;
  } cases[] = {
      {{}, ConvertStatus::bad_magic},
      {{'Z', 'A', 'F'}, ConvertStatus::bad_magic},
      {{'Z', 'A', 'F', '4', 0x1A, 1, 0, 15, 0}, ConvertStatus::bad_magic},
      {{'z', 'a', 'f', '3', 0x1A, 1, 0, 15, 0}, ConvertStatus::bad_magic},
      {{'Z', 'A', 'F', '3'}, ConvertStatus::short_header},
      {{'Z', 'A', 'F', '3', 'a', 'b'}, ConvertStatus::short_header},
      {{'Z', 'A', 'F', '3', 0x1A, 1, 0, 15}, ConvertStatus::short_header},
  };
  for (const Case& k : cases) {
    Conversion c = convert(k.input, 0, 1);
    EXPECT_EQ(c.result.status, k.status) << k.input.size();
    EXPECT_TRUE(c.output.empty());
    EXPECT_EQ(c.console, "");
  }
}

TEST(Convert, TextBeforeTheEndOfTextMarkIsSkipped) {
  Bytes clip = concat({{'Z', 'A', 'F', '3', 'h', 'e', 'l', 'l', 'o', 0x1A, 1, 0, 12, 0},
                       to_bytes(filled(0x9C))});
  Conversion c = convert(clip, 0, 1);
  ASSERT_EQ(c.result.status, ConvertStatus::ok);
  EXPECT_EQ(c.output[7], 12);
  EXPECT_EQ(decode_zaf4(c.output), std::vector<Frame>{filled(0x9C)});
}

TEST(Convert, MissingOrCutFramesRepeatTheLastCompleteFrame) {
  const Frame a = filled(0x11), b = filled(0x22), black = filled(0x00);
  struct Case {
    const char* name;
    uint16_t count;
    std::vector<Frame> whole;
    size_t cut_bytes;  // bytes of the next frame present after the whole ones
    std::vector<Frame> expected;
  } cases[] = {
      {"none missing", 2, {a, b}, 0, {a, b}},
      {"tail missing", 5, {a, b}, 0, {a, b, b, b, b}},
      {"cut frame dropped whole", 4, {a, b}, 1000, {a, b, b, b}},
      {"cut frame at one byte short", 3, {a}, 2207, {a, a, a}},
      {"nothing at all", 2, {}, 0, {black, black}},
      {"first frame cut", 2, {}, 5, {black, black}},
      {"missing beyond the ring", 12, {a, b}, 0, {a, b, b, b, b, b, b, b, b, b, b, b}},
  };
  for (const Case& k : cases) {
    std::vector<Bytes> raw;
    for (const Frame& f : k.whole) raw.push_back(to_bytes(f));
    raw.push_back(repeated(0x99, int(k.cut_bytes)));
    for (int16_t mode : {0, 1}) {  // the flicker filter leaves these clips alone
      Conversion c = convert(zaftest::make_zaf3(k.count, 10, raw), mode, 4);
      EXPECT_EQ(c.result.status, ConvertStatus::ok) << k.name;
      EXPECT_EQ(c.result.frame_count, k.count) << k.name;
      EXPECT_EQ(c.result.frames_read, int(k.whole.size())) << k.name;
      EXPECT_EQ(decode_zaf4(c.output), k.expected) << k.name << " mode " << mode;
    }
  }
}

TEST(Convert, AveragingChangesFramesAheadOfTheirTurn) {
  // At byte 0, frames 0 to 7 hold 00 01 00 01 FF FF FF FF. Filtering frame 0 at level 1
  // takes frames 0 to 3 (mean 01) and writes 01 into all four; frames 1 to 3 then agree
  // with their next frame, or are too far from it, and keep that 01 at their turn.
  const uint8_t at0[] = {0x00, 0x01, 0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFF};
  std::vector<Frame> frames;
  for (uint8_t v : at0) {
    Frame f = filled(0x00);
    f[0] = v;
    frames.push_back(f);
  }
  Conversion c = convert(zaf3_of(frames), 2, 1);
  auto decoded = decode_zaf4(c.output);
  ASSERT_TRUE(decoded);
  std::vector<uint8_t> got;
  for (const Frame& f : *decoded) got.push_back(f[0]);
  EXPECT_EQ(got, (std::vector<uint8_t>{0x01, 0x01, 0x01, 0x01, 0xFF, 0xFF, 0xFF, 0xFF}));
  for (const Frame& f : *decoded) EXPECT_EQ(std::count(f.begin() + 1, f.end(), 0), kFrameBytes - 1);
}

TEST(Convert, AveragedFrameIsFilteredAgainAtItsTurn) {
  // Byte 0 over frames 0 to 9, only bits 1-0 in use, so every frame joins at level 1.
  // Frame 0 averages frames 0 to 6 (sum 5, (3 + 5) div 7 = 1): frame 6 turns from 02 to 01
  // ahead of its turn. At its turn it differs from frame 7 and averages frames 6 to 12,
  // three of them copies of frame 9 (sum 19, (3 + 19) div 7 = 3): it is coded as 03.
  const uint8_t at0[] = {0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x02, 0x03, 0x03, 0x03};
  std::vector<Frame> frames;
  for (uint8_t v : at0) {
    Frame f = filled(0x00);
    f[0] = v;
    frames.push_back(f);
  }
  Conversion c = convert(zaf3_of(frames), 2, 1);
  auto decoded = decode_zaf4(c.output);
  ASSERT_TRUE(decoded);
  std::vector<uint8_t> got;
  for (const Frame& f : *decoded) got.push_back(f[0]);
  EXPECT_EQ(got, (std::vector<uint8_t>{0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x03, 0x03, 0x03, 0x03}));
}

TEST(Convert, FlickerKeepsTheLastFrameAndOneFrameClips) {
  const Frame a = filled(0x55);
  Frame b = a;
  b[10] = 0x59;  // one pixel off
  struct Case {
    const char* name;
    int16_t mode;
    std::vector<Frame> clip, expected;
  } cases[] = {
      {"flicker in the middle", 1, {a, b, a}, {a, a, a}},
      {"change on the last frame stays", 1, {a, a, b}, {a, a, b}},
      {"change on frame 0 stays", 1, {b, a, a}, {b, a, a}},
      {"one frame, flicker", 1, {b}, {b}},
      {"one frame, averaging", 2, {b}, {b}},
  };
  for (const Case& k : cases) {
    Conversion c = convert(zaf3_of(k.clip), k.mode, 1);
    EXPECT_EQ(decode_zaf4(c.output), k.expected) << k.name;
  }
}

// A clip model without a ring: frames in one vector, each past-the-end or look-ahead frame
// appended when the ring would load it, filtered through a ring made for the moment.
std::vector<Frame> model_coded_frames(const std::vector<Frame>& clip, int16_t mode, int16_t level) {
  const int n = int(clip.size());
  std::vector<Frame> work;
  auto load = [&](int k) { work.push_back(k < n ? clip[size_t(k)] : work[size_t(k - 1)]); };
  for (int k = 0; k < 7; ++k) load(k);
  std::vector<Frame> coded;
  for (int i = 0; i < n; ++i) {
    zafcv::FrameRing ring{};
    for (int j = -1; j <= 6; ++j)
      if (i + j >= 0) zafcv::frame_slot(ring, i + j) = work[size_t(i + j)];
    zafcv::apply_filter(ring, i, mode, level);
    for (int j = 0; j <= 6; ++j) work[size_t(i + j)] = zafcv::frame_slot(ring, i + j);
    coded.push_back(work[size_t(i)]);
    load(i + 7);
  }
  return coded;
}

TEST(Convert, RingMatchesAWholeClipModel) {
  std::mt19937 rng(20240611);
  for (int trial = 0; trial < 12; ++trial) {
    const int count = 1 + int(rng() % 20);
    std::vector<Frame> clip;
    Frame f;
    for (auto& byte : f) byte = uint8_t(rng() % 4 == 0 ? rng() : 0x55);
    for (int k = 0; k < count; ++k) {
      for (int changes = 0; changes < 300; ++changes) {
        auto& byte = f[rng() % kFrameBytes];
        byte = uint8_t(byte ^ (1u << (rng() % 8)));  // one pixel nudged
      }
      clip.push_back(f);
    }
    for (int16_t mode : {1, 2})
      for (int16_t level = 1; level <= 4; ++level) {
        Conversion c = convert(zaf3_of(clip), mode, level);
        EXPECT_EQ(decode_zaf4(c.output), model_coded_frames(clip, mode, level))
            << "trial " << trial << " mode " << mode << " level " << level;
      }
  }
}

TEST(Convert, ShortRecordWriteIsReported) {
  std::FILE* in = std::tmpfile();
  Bytes clip = zaf3_of({filled(1), filled(2)});
  std::fwrite(clip.data(), 1, clip.size(), in);
  std::rewind(in);
  std::FILE* out = std::fopen("/dev/full", "wb");
  ASSERT_NE(out, nullptr);
  std::setvbuf(out, nullptr, _IONBF, 0);
  std::FILE* console = std::tmpfile();
  zafcv::ConvertResult r = zafcv::convert_clip(in, out, 0, 1, zafcv::console_progress(console));
  EXPECT_EQ(r.status, ConvertStatus::write_error);
  std::fclose(in);
  std::fclose(out);
  std::fclose(console);
}

}  // namespace
