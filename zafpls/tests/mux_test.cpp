// The muxer core on files built in code, for both sample rates.
#include "zafpls/mux.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "zafpls/tests/clips.h"
#include "tests/support/failing_stream.h"
#include "zafpls/console_progress.h"

using zafpls::MuxStatus;
using zafpls_test::Bytes;

namespace {

// A temporary stream holding the bytes, rewound so that the muxer reads from the first one. The
// caller closes it, which also deletes the file.
std::FILE* file_with(const Bytes& bytes) {
  std::FILE* f = std::tmpfile();
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::rewind(f);
  return f;
}

// Reads back the whole of a stream that was just written. The size is the position at the end, and
// the seek and rewind also make the switch from writing to reading that a C update stream
// requires.
Bytes contents(std::FILE* f) {
  std::fflush(f);
  std::fseek(f, 0, SEEK_END);
  Bytes b(size_t(std::ftell(f)));
  std::rewind(f);
  // An empty vector may have a null data pointer, so nothing is read into it.
  if (!b.empty()) {
    EXPECT_EQ(std::fread(b.data(), 1, b.size(), f), b.size());
  }
  return b;
}

struct MuxRun {
  MuxStatus status;
  Bytes out;
  std::string console;
};

// Runs the muxer on in-memory input and gathers its status, output and progress text.
MuxRun mux(const Bytes& clip, const Bytes& sound, uint16_t rate) {
  std::FILE* c = file_with(clip);
  std::FILE* s = file_with(sound);
  std::FILE* o = std::tmpfile();
  std::FILE* console = std::tmpfile();
  // Members of a braced list are initialised from left to right, so mux_clip has finished before
  // contents(o) reads the output. The console text is filled in afterwards for the same reason: it
  // is complete only once the mux has returned.
  MuxRun run{zafpls::mux_clip(c, s, o, zafpls::console_progress(console), rate), contents(o), {}};
  Bytes text = contents(console);
  run.console.assign(text.begin(), text.end());
  for (std::FILE* f : {c, s, o, console}) std::fclose(f);
  return run;
}

// Both divisions round down. For 10400 at 15 fps, 693.3 becomes 693 and half of that 346; for
// 15600 at 255 fps, 61.2 becomes 61 and then 30, which leaves one sample of each share unstored.
TEST(ZafplsLayout, SamplesAndBlockLengthPerRate) {
  struct Case {
    uint16_t rate;
    uint8_t fps;
    uint16_t s, b;
  } cases[] = {
      {10400, 15, 693, 346},   {15600, 15, 1040, 520}, {10400, 1, 10400, 5200},
      {15600, 1, 15600, 7800}, {10400, 10, 1040, 520}, {15600, 10, 1560, 780},
      {10400, 255, 40, 20},    {15600, 255, 61, 30},   {10400, 7, 1485, 742},
  };
  for (const Case& c : cases) {
    zafpls::SoundLayout l = zafpls::sound_layout(c.rate, c.fps);
    // The rate is cast to int because a uint8_t would be printed as a character.
    EXPECT_EQ(l.samples_per_frame, c.s) << c.rate << " " << int(c.fps);
    EXPECT_EQ(l.block_length, c.b) << c.rate << " " << int(c.fps);
  }
}

// The first pair, 0x80 and 0x7F, gives 0x80 | 0x07 = 0x87. The pairs 0xFF, 0x0F and 0x0F, 0xFF
// give 0xF0 and 0x0F, which would change places if the nibble order were reversed.
TEST(ZafplsPacking, KeepsHighNibblesEarlierSampleFirst) {
  const Bytes samples = {0x80, 0x7F, 0x12, 0xF0, 0xFF, 0x0F, 0x0F, 0xFF, 0x00, 0x00};
  Bytes packed(5);
  zafpls::pack_sound_block(samples, packed);
  EXPECT_EQ(packed, (Bytes{0x87, 0x1F, 0xF0, 0x0F, 0x00}));
}

class ZafplsMux : public testing::TestWithParam<uint16_t> {};

// Each TEST_P below runs once per sample rate, so expected values either follow from the rate or
// are chosen by it.
INSTANTIATE_TEST_SUITE_P(BothRates, ZafplsMux, testing::Values(10400, 15600));

TEST_P(ZafplsMux, CompleteClipInterleavesBlocksAndRecords) {
  const uint16_t rate = GetParam();
  // Lengths 0 and the largest allowed among ordinary ones; sound ends inside frame 2.
  auto payloads = zafpls_test::payloads_of_lengths({5, 0, 4416, 1});
  // Two full shares and 100 samples more: frame 2 is part sound and part silence, and frame 3 is
  // silence throughout.
  Bytes sound = zafpls_test::ramp_sound(size_t(rate / 15) * 2 + 100);
  MuxRun run = mux(zafpls_test::make_zaf4(4, 15, payloads), sound, rate);
  EXPECT_EQ(run.status, MuxStatus::ok);
  EXPECT_EQ(run.out, zafpls_test::expected_zaf5(payloads, sound, rate, 15));
  // Each number is followed by a carriage return, and mux_clip itself adds no closing newline.
  EXPECT_EQ(run.console, "frames = 4\n0\r1\r2\r3\r");
}

// The header bytes are spelled out here instead of coming from zaf5_header, so a mistake shared by
// helper and muxer would show. Low bytes come first: 300 is 0x012C, 10400 is 0x28A0 with a block
// of 346 = 0x015A, and 15600 is 0x3CF0 with a block of 520 = 0x0208.
TEST_P(ZafplsMux, HeaderForThreeHundredFramesAtFifteen) {
  const uint16_t rate = GetParam();
  MuxRun run = mux(zafpls_test::make_zaf4(300, 15, std::vector<Bytes>(300)), {}, rate);
  ASSERT_EQ(run.status, MuxStatus::ok);
  const Bytes tail = rate == 10400 ? Bytes{0xA0, 0x28, 0x5A, 0x01, 0x00}
                                   : Bytes{0xF0, 0x3C, 0x08, 0x02, 0x00};
  Bytes head = {'Z', 'A', 'F', '5', 0x1A, 0x2C, 0x01, 0x60, 0x00, 0x5C, 0x00, 0x02, 0x18, 0x01};
  head.insert(head.end(), tail.begin(), tail.end());
  ASSERT_GE(run.out.size(), 19u);
  EXPECT_EQ(Bytes(run.out.begin(), run.out.begin() + 19), head);
  const size_t b = rate == 10400 ? 346 : 520;
  // An empty record is still two length bytes, so at 10400 the file has 19 + 300 * 348 = 104419
  // bytes.
  EXPECT_EQ(run.out.size(), 19 + 300 * (b + 2));
}

TEST_P(ZafplsMux, EachFrameTakesItsShareEvenWhenOneSampleIsDropped) {
  const uint16_t rate = GetParam();
  // 255 fps: S = 40 (B = 20) or S = 61 (B = 30, the 61st byte read but not stored).
  auto payloads = zafpls_test::payloads_of_lengths({2, 3, 4});
  // 188 samples cover three full shares at either rate, so no silence hides a share taken from the
  // wrong place.
  Bytes sound = zafpls_test::ramp_sound(3 * 61 + 5);
  MuxRun run = mux(zafpls_test::make_zaf4(3, 255, payloads), sound, rate);
  ASSERT_EQ(run.status, MuxStatus::ok);
  EXPECT_EQ(run.out, zafpls_test::expected_zaf5(payloads, sound, rate, 255));
  const size_t b = rate == 10400 ? 20 : 30;
  // The index below passes the 19-byte header, block 0, and record 0 with its two length and two
  // payload bytes: 43 at 10400, 53 at 15600.
  const size_t s = rate == 10400 ? 40 : 61;
  // Frame 1's block starts exactly at sound byte S.
  EXPECT_EQ(run.out[19 + b + 2 + 2], uint8_t((sound[s] & 0xF0) | (sound[s + 1] >> 4)));
}

TEST_P(ZafplsMux, EmptySoundGivesSilentBlocks) {
  const uint16_t rate = GetParam();
  auto payloads = zafpls_test::payloads_of_lengths({3, 0});
  MuxRun run = mux(zafpls_test::make_zaf4(2, 10, payloads), {}, rate);
  ASSERT_EQ(run.status, MuxStatus::ok);
  // The rate divided by 10 fps and then by two samples a byte: 520 or 780.
  const size_t b = rate / 20;
  Bytes expected = zafpls_test::zaf5_header(2, rate, uint16_t(b));
  expected.resize(expected.size() + b, 0x88);  // two samples of 128 in each byte
  Bytes r0 = zafpls_test::record_of(payloads[0]);
  expected.insert(expected.end(), r0.begin(), r0.end());
  expected.resize(expected.size() + b, 0x88);
  // The second payload is empty, so its record is just a zero length.
  expected.insert(expected.end(), {0x00, 0x00});
  EXPECT_EQ(run.out, expected);
}

// The sound has 100 samples, but with no frame to carry them none is written. The block length in
// the header still follows from the rates.
TEST_P(ZafplsMux, NoFramesGivesTheHeaderAlone) {
  const uint16_t rate = GetParam();
  MuxRun run = mux(zafpls_test::make_zaf4(0, 15, {}), zafpls_test::ramp_sound(100), rate);
  EXPECT_EQ(run.status, MuxStatus::ok);
  EXPECT_EQ(run.out, zafpls_test::zaf5_header(0, rate, rate == 10400 ? 346 : 520));
  EXPECT_EQ(run.console, "frames = 0\n");
}

TEST_P(ZafplsMux, TextBeforeTheEndOfTextMarkIsSkipped) {
  const uint16_t rate = GetParam();
  auto payloads = zafpls_test::payloads_of_lengths({4});
  Bytes clip = zafpls_test::make_zaf4(1, 15, payloads);
  const Bytes text = {'h', 'e', 'l', 'l', 'o'};
  // The text goes between the four magic bytes and the 0x1A mark. The expected clip is the one for
  // a header without text, so the text must not reach the output either.
  clip.insert(clip.begin() + 4, text.begin(), text.end());
  Bytes sound = zafpls_test::ramp_sound(2000);
  MuxRun run = mux(clip, sound, rate);
  EXPECT_EQ(run.status, MuxStatus::ok);
  EXPECT_EQ(run.out, zafpls_test::expected_zaf5(payloads, sound, rate, 15));
}

TEST_P(ZafplsMux, RefusedHeadersWriteNothing) {
  const uint16_t rate = GetParam();
  // Nine header bytes and no records, so each shorter prefix ends inside the header.
  const Bytes whole = zafpls_test::make_zaf4(2, 15, {});
  // Fewer than four bytes count as a wrong magic, while a right magic with no 0x1A after it counts
  // as a short header. The clip with frame rate 0 is the one refusal with console text, because
  // the frame count is reported before the rate is checked.
  struct Case {
    Bytes clip;
    MuxStatus status;
    std::string console;
  } cases[] = {
      {{'z', 'a', 'f', '4', 0x1A, 2, 0, 15, 0}, MuxStatus::bad_magic, ""},
      {{'Z', 'A', 'F', '3', 0x1A, 2, 0, 15, 0}, MuxStatus::bad_magic, ""},
      {{}, MuxStatus::bad_magic, ""},
      {{'Z', 'A', 'F'}, MuxStatus::bad_magic, ""},
      {{'Z', 'A', 'F', '4', 'x', 'y'}, MuxStatus::short_header, ""},
      {zafpls_test::make_zaf4(2, 0, zafpls_test::payloads_of_lengths({1, 1})),
       MuxStatus::no_frame_rate, "frames = 2\n"},
  };
  for (const Case& c : cases) {
    MuxRun run = mux(c.clip, zafpls_test::ramp_sound(50), rate);
    EXPECT_EQ(run.status, c.status);
    EXPECT_TRUE(run.out.empty());
    EXPECT_EQ(run.console, c.console);
  }
  // Cut anywhere inside the header, after the magic.
  for (size_t len = 4; len < whole.size(); ++len) {
    MuxRun run = mux(Bytes(whole.begin(), whole.begin() + long(len)), {}, rate);
    EXPECT_EQ(run.status, MuxStatus::short_header) << len;
    EXPECT_TRUE(run.out.empty()) << len;
  }
}

// The muxer writes a frame's sound before it reads the frame's record, so each failure leaves the
// third block as the last bytes of the output. The length 0x41, 0x11 is 4417, one more than a
// payload may have.
TEST_P(ZafplsMux, BrokenRecordStopsAfterItsSoundBlock) {
  const uint16_t rate = GetParam();
  const auto payloads = zafpls_test::payloads_of_lengths({6, 2});
  const Bytes sound = zafpls_test::ramp_sound(3000);
  const Bytes good = zafpls_test::make_zaf4(3, 15, payloads);
  // Third record: missing, cut in its length, cut in its payload, or longer than 4416.
  const Bytes tails[] = {{}, {0x05}, {0x05, 0x00, 1, 2, 3, 4}, {0x41, 0x11, 1, 2, 3}};
  const unsigned s = rate / 15, b = s / 2;
  Bytes expected = zafpls_test::expected_zaf5(payloads, sound, rate, 15);
  // Byte 5 is the low byte of the count, which expected_zaf5 had set to 2 from the number of
  // payloads.
  expected[5] = 3;  // the header says three frames
  Bytes third = zafpls_test::sound_block(sound, 2, s, b);
  expected.insert(expected.end(), third.begin(), third.end());
  for (const Bytes& tail : tails) {
    Bytes clip = good;
    clip.insert(clip.end(), tail.begin(), tail.end());
    MuxRun run = mux(clip, sound, rate);
    EXPECT_EQ(run.status, MuxStatus::broken_record) << tail.size();
    EXPECT_EQ(run.out, expected) << tail.size();
    EXPECT_EQ(run.console, "frames = 3\n0\r1\r2\r");
  }
}

TEST_P(ZafplsMux, BytesAfterTheLastRecordAreNotRead) {
  const uint16_t rate = GetParam();
  auto payloads = zafpls_test::payloads_of_lengths({3});
  Bytes clip = zafpls_test::make_zaf4(1, 15, payloads);
  // Taken as a record these bytes would announce a length of 65535 and fail as broken, so an ok
  // status shows that the header's count ends the loop.
  clip.insert(clip.end(), {0xFF, 0xFF, 0xFF});
  Bytes sound = zafpls_test::ramp_sound(5000);
  MuxRun run = mux(clip, sound, rate);
  EXPECT_EQ(run.status, MuxStatus::ok);
  EXPECT_EQ(run.out, zafpls_test::expected_zaf5(payloads, sound, rate, 15));
}

TEST_P(ZafplsMux, FullDiskIsReported) {
  const uint16_t rate = GetParam();
  // Opening the device for a trial lets the test be skipped on systems that lack it.
  std::FILE* probe = std::fopen("/dev/full", "wb");
  if (probe == nullptr) GTEST_SKIP() << "no /dev/full";
  std::fclose(probe);
  // A small clip fails only when flushed at the end; a large payload fails in its write.
  for (unsigned length : {3u, 4416u}) {
    std::FILE* c = file_with(zafpls_test::make_zaf4(1, 15, zafpls_test::payloads_of_lengths({length})));
    std::FILE* s = file_with({});
    std::FILE* o = std::fopen("/dev/full", "wb");
    std::FILE* console = std::tmpfile();
    EXPECT_EQ(zafpls::mux_clip(c, s, o, zafpls::console_progress(console), rate),
              MuxStatus::write_failed) << length;
    for (std::FILE* f : {c, s, o, console}) std::fclose(f);
  }
}

// A write that fails once and then recovers leaves only the stream's error flag behind: the
// muxer must not call that output written, whichever of its writes failed. Unbuffered, so each
// write reaches the disk as it is made.
TEST_P(ZafplsMux, APassingWriteErrorIsReported) {
  const uint16_t rate = GetParam();
  const Bytes clip = zafpls_test::make_zaf4(2, 15, zafpls_test::payloads_of_lengths({3, 5}));
  // Each call builds all four streams afresh, so neither a read position nor an error flag carries
  // over from one run to the next.
  auto run_with = [&](zaftest::StreamFaults faults) {
    std::FILE* c = file_with(clip);
    std::FILE* s = file_with(zafpls_test::ramp_sound(3000));
    std::FILE* o = zaftest::open_failing_stream(-1, faults);
    // Buffering has to be set before the first read or write on the stream.
    std::setvbuf(o, nullptr, _IONBF, 0);
    std::FILE* console = std::tmpfile();
    const MuxStatus status = zafpls::mux_clip(c, s, o, zafpls::console_progress(console), rate);
    for (std::FILE* f : {c, s, o, console}) std::fclose(f);
    return status;
  };
  // The first run injects no failure and counts the writes of a whole mux. The loop then repeats
  // the mux once per write, numbered from 1, with that one failing.
  int writes = 0;
  ASSERT_EQ(run_with({.writes_seen = &writes}), MuxStatus::ok);
  for (int failing = 1; failing <= writes; ++failing)
    EXPECT_EQ(run_with({.failing_write = failing}), MuxStatus::write_failed) << failing;
}

}  // namespace
