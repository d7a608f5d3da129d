// The sound copy over streams: position, block loop, sizes, failures.
#include "pcmlift/lift.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "pcmlift/tests/captures.h"

using pcmlift::LiftStatus;
using pcmlift_test::Bytes;
using pcmlift_test::capture;
using pcmlift_test::lifted;

namespace {

struct Lift {
  LiftStatus status;
  Bytes out;
  std::string console;
};

Bytes read_all(std::FILE* f) {
  Bytes b;
  std::rewind(f);
  for (int c; (c = std::getc(f)) != EOF;) b.push_back(uint8_t(c));
  return b;
}

Lift lift(const Bytes& file) {
  std::FILE* in = std::tmpfile();
  std::FILE* out = std::tmpfile();
  std::FILE* console = std::tmpfile();
  if (!file.empty()) std::fwrite(file.data(), 1, file.size(), in);
  std::rewind(in);
  Lift r{pcmlift::lift_sound(in, out, console), {}, {}};
  r.out = read_all(out);
  for (uint8_t c : read_all(console)) r.console += char(c);
  std::fclose(in);
  std::fclose(out);
  std::fclose(console);
  return r;
}

TEST(Lift, CopiesFromTheLastPixelByteOfTheLastFrame) {
  const Bytes file = capture(100, 520);
  const Lift r = lift(file);
  EXPECT_EQ(r.status, LiftStatus::ok);
  EXPECT_EQ(r.console, "frame = 100\n");
  ASSERT_EQ(r.out.size(), 52000u);
  EXPECT_EQ(r.out[0], uint8_t(0xE0 + 99));            // last pixel byte of frame 99
  EXPECT_EQ(r.out[1], 0x03);                          // then the sound area from its start
  EXPECT_EQ(r.out.back(), file[file.size() - 2]);     // the file's last byte is not copied
  EXPECT_EQ(r.out, lifted(file, 100, 520));
}

TEST(Lift, ShortCaptures) {
  Bytes file = capture(5, 520);
  file.pop_back();  // one byte short: still complete as read
  Lift r = lift(file);
  EXPECT_EQ(r.status, LiftStatus::ok);
  EXPECT_EQ(r.out, lifted(file, 5, 520));

  file.pop_back();  // two bytes short: the last block fails, the first four stay
  r = lift(file);
  EXPECT_EQ(r.status, LiftStatus::input_error);
  EXPECT_EQ(r.console, "frame = 5\n");
  const Bytes all = lifted(capture(5, 520), 5, 520);
  EXPECT_EQ(r.out, Bytes(all.begin(), all.begin() + 4 * 520));

  // A frame area that the file does not reach: the first read fails, nothing is written.
  r = lift(Bytes(file.begin(), file.begin() + 9000));
  EXPECT_EQ(r.status, LiftStatus::input_error);
  EXPECT_TRUE(r.out.empty());
}

TEST(Lift, EmptyCountsAndSizes) {
  struct Case {
    uint16_t frames, block;
    const char* console;
  } cases[] = {{0, 520, "frame = 0\n"}, {3, 0, "frame = 3\n"}};
  for (const Case& c : cases) {
    // Only the header: frames and sound are not needed when nothing is copied.
    zaftest::KomCapture k;
    k.frame_count = c.frames;
    k.block_size = c.block;
    const Lift r = lift(zaftest::make_kom(k));
    EXPECT_EQ(r.status, LiftStatus::ok) << c.console;
    EXPECT_EQ(r.console, c.console);
    EXPECT_TRUE(r.out.empty()) << c.console;
  }
}

TEST(Lift, CountsOf32768AndUpAreRefusedBeforeAnything) {
  for (uint16_t count : {uint16_t(0x8000), uint16_t(0xFFFF)}) {
    zaftest::KomCapture k;
    k.frame_count = count;
    k.block_size = 4;
    const Lift r = lift(zaftest::make_kom(k));
    EXPECT_EQ(r.status, LiftStatus::count_out_of_range) << count;
    EXPECT_EQ(r.console, "") << count;
    EXPECT_TRUE(r.out.empty()) << count;
  }
}

TEST(Lift, BlocksLargerThanTheBufferAreCopiedWhole) {
  // 40000 is over the buffer and, as a signed 16-bit number, negative.
  for (uint16_t block : {uint16_t(15610), uint16_t(15611), uint16_t(40000), uint16_t(65535)}) {
    const Bytes file = capture(2, block);
    const Lift r = lift(file);
    EXPECT_EQ(r.status, LiftStatus::ok) << block;
    EXPECT_EQ(r.out, lifted(file, 2, block)) << block;
  }
}

TEST(Lift, BigBlockCutShortKeepsItsCompletePieces) {
  Bytes file = capture(1, 40000);
  file.resize(file.size() - 2);  // the third piece of the only block comes back short
  const Lift r = lift(file);
  EXPECT_EQ(r.status, LiftStatus::input_error);
  EXPECT_EQ(r.out.size(), 2 * pcmlift::kBlockBufferBytes);
}

TEST(Lift, HeaderFailures) {
  const Bytes good = capture(1, 4);
  EXPECT_EQ(lift(Bytes{}).status, LiftStatus::bad_magic);
  EXPECT_EQ(lift(zaftest::bytes_of("KOM4\x1a\x00\x01\x00\x04\x04")).status, LiftStatus::bad_magic);
  EXPECT_EQ(lift(zaftest::bytes_of("kom3\x1a")).status, LiftStatus::bad_magic);
  // Cut anywhere from the magic to the rate code: never a frame line, never a byte out.
  for (size_t cut = 0; cut < pcmlift_test::kAfterRateCode; ++cut) {
    const Lift r = lift(Bytes(good.begin(), good.begin() + long(cut)));
    EXPECT_EQ(r.status, cut < 4 ? LiftStatus::bad_magic : LiftStatus::short_header) << cut;
    EXPECT_EQ(r.console, "") << cut;
    EXPECT_TRUE(r.out.empty()) << cut;
  }
}

TEST(Lift, KomTwoAndNoFreeText) {
  // "KOM2" with the 0x1A mark right after the magic; the fields hold 0x1A bytes as data.
  Bytes file = {'K', 'O', 'M', '2', 0x1A, 0x00, 0x01, 0x00, 0x1A, 0x04, 0x77};
  Bytes frame(9216, 0x11);
  frame.back() = 0x0D;
  file.insert(file.end(), frame.begin(), frame.end());
  Bytes sound(0x1A);
  for (size_t i = 0; i < sound.size(); ++i) sound[i] = uint8_t(0x0D + i);
  file.insert(file.end(), sound.begin(), sound.end());
  const Lift r = lift(file);
  EXPECT_EQ(r.status, LiftStatus::ok);
  Bytes expected = {0x0D};  // the last pixel byte, then all of the sound but its last byte
  expected.insert(expected.end(), sound.begin(), sound.end() - 1);
  EXPECT_EQ(r.out, expected);
}

TEST(Lift, WriteFailureIsReported) {
  std::FILE* in = std::tmpfile();
  const Bytes file = capture(2, 520);
  std::fwrite(file.data(), 1, file.size(), in);
  std::rewind(in);
  std::FILE* full = std::fopen("/dev/full", "wb");
  ASSERT_NE(full, nullptr);
  std::FILE* console = std::tmpfile();
  EXPECT_EQ(pcmlift::lift_sound(in, full, console), LiftStatus::write_error);
  std::fclose(in);
  std::fclose(full);
  std::fclose(console);
}

}  // namespace
