// Both built muxers, run on files in a temporary folder: output bytes, console text and
// exit status.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <sys/stat.h>
#include <vector>

#include "zafpls/tests/clips.h"
#include "tests/support/process.h"

using zafpls_test::Bytes;
using zaftest::bytes_of;
using zaftest::file_exists;
using zaftest::read_file;
using zaftest::run_program;
using zaftest::TempDir;
using zaftest::write_file;

namespace {

// The expected standard error, with one line break more than zafpls::kUsage because the fatal
// message adds its own. A change to the program's text has to be made here too.
const std::string kUsage =
    "zafpls -- ZAF4 to ZAF5 Converter    by Quenzi\n\n"
    " Usage: zafpls <ZAF4 file> <PCM file> <output file>\n\n\n";
// このファイルは ZAF4 形式ではありません。
const std::string kNotZaf4 =
    "\x82\xb1\x82\xcc\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcd ZAF4 "
    "\x8c\x60\x8e\xae\x82\xc5\x82\xcd\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81\x42\n";
// ファイルが壊れています。
const std::string kBroken =
    "\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x89\xf3\x82\xea\x82\xc4\x82\xa2\x82\xdc\x82\xb7"
    "\x81\x42\n";
// 書き込み出来ません。
const std::string kCannotWrite =
    "\x8f\x91\x82\xab\x8d\x9e\x82\xdd\x8f\x6f\x97\x88\x82\xdc\x82\xb9\x82\xf1\x81\x42\n";

// The counter text for a run that reaches all its frames: progress(3) is "frames = 3", a newline,
// then 0, 1 and 2, each followed by a carriage return. A successful run prints one more newline,
// which tests add themselves; a failed run does not.
std::string progress(unsigned frames) {
  std::string s = "frames = " + std::to_string(frames) + "\n";
  for (unsigned i = 0; i < frames; ++i) s += std::to_string(i) + "\r";
  return s;
}

// The parameter is the build's sample rate.
class ZafplsProgram : public testing::TestWithParam<uint16_t> {
 protected:
  // The temporary folder is handed to the program, so tests pass bare names such as CLIP for files
  // they wrote through file().
  zaftest::RunResult run(const std::vector<std::string>& args) {
    return run_program(program(), args, dir_.path());
  }
  // Both streams into one pipe, as on a console.
  zaftest::RunResult run_merged(const std::vector<std::string>& args) {
    return zaftest::run_program_merged(program(), args, dir_.path());
  }
  // The sample rate is fixed in each executable, so the parameter selects a program and is not
  // passed as an argument. Any value but 10400 selects the 15600 build.
  const char* program() const { return GetParam() == 10400 ? "zafpls" : "zafpls-15600"; }
  std::string file(const std::string& name) const { return dir_.file(name); }

  // GoogleTest makes a new fixture object for each test and parameter, so tests do not share this
  // member. Cases looped over inside one test do, and they find the files left by the case before.
  TempDir dir_;
};

INSTANTIATE_TEST_SUITE_P(BothBuilds, ZafplsProgram, testing::Values(10400, 15600));

TEST_P(ZafplsProgram, JoinsClipAndSound) {
  const uint16_t rate = GetParam();
  auto payloads = zafpls_test::payloads_of_lengths({4, 0, 9});
  Bytes sound = zafpls_test::ramp_sound(size_t(rate / 15) * 2 + 7);  // ends inside frame 2
  write_file(file("CLIP"), zafpls_test::make_zaf4(3, 15, payloads));
  write_file(file("SOUND.PCM"), sound);
  auto r = run({"CLIP", "SOUND.PCM", "OUT"});
  EXPECT_EQ(r.status, 0);
  // The last newline moves the console off the counter line once the mux has succeeded.
  EXPECT_EQ(r.out, progress(3) + "\n");
  EXPECT_EQ(r.err, "");
  // The argument was OUT; the program adds .ZAF to a name without a dot.
  EXPECT_EQ(read_file(file("OUT.ZAF")), zafpls_test::expected_zaf5(payloads, sound, rate, 15));
}

TEST_P(ZafplsProgram, HeaderAndSizeFollowTheFrameRate) {
  const uint16_t rate = GetParam();
  // The block lengths are written as numbers, not computed, to check the rounding: 10400 at 15 fps
  // gives 693 samples and 346 bytes. One fps gives the largest blocks, 255 the smallest, and a
  // clip of no frames still states its block length.
  struct Case {
    uint16_t frames;
    uint8_t fps;
    uint16_t block_10400, block_15600;
  } cases[] = {{300, 15, 346, 520}, {2, 1, 5200, 7800}, {2, 10, 520, 780},
               {2, 255, 20, 30},    {0, 15, 346, 520}};
  for (const Case& c : cases) {
    const uint16_t b = rate == 10400 ? c.block_10400 : c.block_15600;
    write_file(file("CLIP"), zafpls_test::make_zaf4(c.frames, c.fps, std::vector<Bytes>(c.frames)));
    // With an empty sound file each block is silence, so the expected output needs just the header
    // and two fill values per frame.
    write_file(file("SOUND"), {});
    auto r = run({"CLIP", "SOUND", "OUT"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, progress(c.frames) + "\n");
    Bytes out = read_file(file("OUT.ZAF"));
    Bytes expected = zafpls_test::zaf5_header(c.frames, rate, b);
    for (unsigned i = 0; i < c.frames; ++i) {
      expected.resize(expected.size() + b, 0x88);  // silence: samples of 128
      expected.resize(expected.size() + 2, 0x00);  // an empty record
    }
    EXPECT_EQ(out, expected) << int(c.fps);
  }
  // The example header bytes, written out.
  write_file(file("CLIP"), zafpls_test::make_zaf4(300, 15, std::vector<Bytes>(300)));
  // SOUND is still the empty file left by the loop.
  ASSERT_EQ(run({"CLIP", "SOUND", "OUT"}).status, 0);
  Bytes out = read_file(file("OUT.ZAF"));
  ASSERT_GE(out.size(), 19u);
  const Bytes tail = rate == 10400 ? Bytes{0xA0, 0x28, 0x5A, 0x01, 0x00}
                                   : Bytes{0xF0, 0x3C, 0x08, 0x02, 0x00};
  // Bytes 14 to 18 are the ones after the fixed part of the header: sample rate, block length and
  // a closing zero.
  EXPECT_EQ(Bytes(out.begin() + 14, out.begin() + 19), tail);
}

// Both input files exist and are valid, so an accepted command line would leave an output file
// behind. The last check covers the name with and without the added extension.
TEST_P(ZafplsProgram, WrongArgumentsGiveTheUsageAndTouchNothing) {
  write_file(file("CLIP"), zafpls_test::make_zaf4(0, 15, {}));
  write_file(file("SOUND.PCM"), {});
  // In the cases with a dash or slash argument, the other three arguments form a complete command.
  // A program that skipped the odd one would go on to succeed, and the test would fail.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"CLIP", "SOUND.PCM"},
      {"CLIP", "SOUND.PCM", "OUT", "MORE"},
      {"-x", "CLIP", "SOUND.PCM", "OUT"},
      {"CLIP", "/q", "SOUND.PCM", "OUT"},
      {"CLIP", "SOUND.PCM", "OUT", "-"},
  };
  for (const auto& args : cases) {
    auto r = run(args);
    EXPECT_EQ(r.status, 1) << args.size();
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, kUsage);
    EXPECT_FALSE(file_exists(file("OUT.ZAF")));
    EXPECT_FALSE(file_exists(file("OUT")));
  }
}

// Only the part after the last slash decides: the dot in sub.d does not count, so sub.d/out gets
// the extension. A name ending in a dot already has one and stays as it is. The 200-character name
// must come through whole, as input and as output.
TEST_P(ZafplsProgram, OutputNameGetsZafUnlessItsLastElementHasADot) {
  ASSERT_EQ(mkdir(file("sub.d").c_str(), 0755), 0);
  const std::string long_name(200, 'L');
  write_file(file(long_name), zafpls_test::make_zaf4(0, 15, {}));
  write_file(file(long_name + ".PCM"), {});
  struct Case {
    std::string given, created;
  } cases[] = {{"OUT", "OUT.ZAF"}, {"OUT.", "OUT."}, {"sub.d/out", "sub.d/out.ZAF"},
               {long_name, long_name + ".ZAF"}};
  for (const Case& c : cases) {
    auto r = run({long_name, long_name + ".PCM", c.given});
    EXPECT_EQ(r.status, 0) << c.given;
    // The clip has no frames, so the whole output is the header, with block length 10400 / 15 / 2
    // = 346 or 15600 / 15 / 2 = 520.
    EXPECT_EQ(read_file(file(c.created)), zafpls_test::zaf5_header(0, GetParam(),
                                                                   GetParam() / 15 / 2));
  }
  EXPECT_FALSE(file_exists(file("OUT..ZAF")));
}

// An output from an earlier run must survive a failed start. Opening it for writing would empty
// it, so both inputs have to be opened first. When both are missing, the clip is the one reported.
TEST_P(ZafplsProgram, NothingIsCreatedBeforeBothInputsAreOpen) {
  const Bytes old = bytes_of("old output");
  write_file(file("OUT.ZAF"), old);
  // A folder given as the clip has to be reported like a missing file, although some systems let a
  // folder be opened for reading.
  ASSERT_EQ(mkdir(file("FOLDER").c_str(), 0755), 0);
  struct Case {
    bool clip, sound;
    std::string clip_name, output, err;
  } cases[] = {
      {false, false, "CLIP", "OUT", "Input file not found.\n"},
      {false, true, "CLIP", "OUT", "Input file not found.\n"},
      {true, false, "FOLDER", "OUT", "Input file not found.\n"},
      {true, false, "CLIP", "OUT", "PCM file not found.\n"},
      {true, true, "CLIP", "nowhere/OUT", "Output file open error.\n"},
  };
  for (const Case& c : cases) {
    // Each case starts without either input and creates just those it asks for. On the first pass
    // there is nothing to remove, and the failed unlink does not matter.
    unlink(file("CLIP").c_str());
    unlink(file("SOUND").c_str());
    if (c.clip) write_file(file("CLIP"), zafpls_test::make_zaf4(0, 15, {}));
    if (c.sound) write_file(file("SOUND"), {});
    auto r = run({c.clip_name, "SOUND", c.output});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(read_file(file("OUT.ZAF")), old);
  }
}

// The first case collides only after .ZAF is added to CLIP, so the check has to use the finished
// name. The third spells the clip's path differently, so comparing the names as text would miss
// it; the folder sub must exist for that path to resolve.
TEST_P(ZafplsProgram, AnOutputThatNamesAnInputIsRefused) {
  const Bytes clip = zafpls_test::make_zaf4(1, 15, zafpls_test::payloads_of_lengths({3}));
  const Bytes sound = zafpls_test::ramp_sound(100);
  ASSERT_EQ(mkdir(file("sub").c_str(), 0755), 0);
  const std::vector<std::vector<std::string>> cases = {
      {"CLIP.ZAF", "SOUND.PCM", "CLIP"},
      {"CLIP.ZAF", "SOUND.PCM", "SOUND.PCM"},
      {"CLIP.ZAF", "SOUND.PCM", "sub/../CLIP.ZAF"},
  };
  for (const auto& args : cases) {
    // The inputs are written anew for each case, so damage done in one cannot affect the next.
    write_file(file("CLIP.ZAF"), clip);
    write_file(file("SOUND.PCM"), sound);
    auto r = run(args);
    EXPECT_EQ(r.status, 1) << args[2];
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Input and output are the same file.\n");
    EXPECT_EQ(read_file(file("CLIP.ZAF")), clip);
    EXPECT_EQ(read_file(file("SOUND.PCM")), sound);
  }
}

// The output is opened, and so emptied, before the clip's header is read. A refused clip therefore
// costs the old contents and leaves a file of no bytes, unlike a missing input, which leaves the
// old file alone.
TEST_P(ZafplsProgram, RefusedClipsLeaveAnEmptyOutput) {
  const Bytes sound = zafpls_test::ramp_sound(100);
  struct Case {
    Bytes clip;
    std::string out, err;
  } cases[] = {
      {bytes_of("zaf4\x1a\x02\x00\x0f\x00"), "", kNotZaf4},
      {bytes_of("ZAF"), "", kNotZaf4},
      {bytes_of("ZAF4"), "", "ZAF4 header is cut short.\n"},
      {Bytes{'Z', 'A', 'F', '4', 0x1A, 0x02, 0x00, 0x0F}, "", "ZAF4 header is cut short.\n"},
      {zafpls_test::make_zaf4(2, 0, zafpls_test::payloads_of_lengths({3, 3})), "frames = 2\n",
       "Frame rate is 0: cannot cut the sound into frames.\n"},
  };
  for (const Case& c : cases) {
    write_file(file("OUT.ZAF"), bytes_of("old output"));
    write_file(file("CLIP"), c.clip);
    write_file(file("SOUND"), sound);
    auto r = run({"CLIP", "SOUND", "OUT"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_TRUE(file_exists(file("OUT.ZAF")));
    EXPECT_TRUE(read_file(file("OUT.ZAF")).empty());
  }
}

TEST_P(ZafplsProgram, ClipEndingEarlyKeepsTheFramesBeforeIt) {
  const uint16_t rate = GetParam();
  const unsigned s = rate / 15, b = s / 2;
  // Twelve shares for ten frames, so the expected tenth block holds real samples and not silence.
  const Bytes sound = zafpls_test::ramp_sound(12 * s);
  // Ten frames announced, nine records; or a tenth record too long for the payload buffer.
  const auto nine = zafpls_test::payloads_of_lengths({5, 0, 7, 1, 2, 3, 4, 5, 6});
  Bytes expected = zafpls_test::expected_zaf5(nine, sound, rate, 15);
  // expected_zaf5 counted nine payloads; the header being copied announces ten, in the low byte at
  // offset 5.
  expected[5] = 10;
  Bytes tenth_block = zafpls_test::sound_block(sound, 9, s, b);
  expected.insert(expected.end(), tenth_block.begin(), tenth_block.end());
  for (const Bytes& tail : {Bytes{}, Bytes{0x41, 0x11, 0, 0, 0, 0}}) {
    Bytes clip = zafpls_test::make_zaf4(10, 15, nine);
    clip.insert(clip.end(), tail.begin(), tail.end());
    write_file(file("CLIP"), clip);
    write_file(file("SOUND"), sound);
    auto r = run({"CLIP", "SOUND", "OUT"});
    EXPECT_EQ(r.status, 1);
    // All ten numbers appear, because a frame is reported before its record is read.
    EXPECT_EQ(r.out, progress(10));
    EXPECT_EQ(r.err, kBroken);
    EXPECT_EQ(read_file(file("OUT.ZAF")), expected);
    // In a single pipe the order of the two streams shows: the progress text has to be flushed
    // before the error is written, or the message could come out ahead of it.
    EXPECT_EQ(run_merged({"CLIP", "SOUND", "OUT"}).out, progress(10) + kBroken);
  }
}

// The count is unsigned in a ZAF4 file, so 32768 and up are counts like any other: a clip
// that claims them and holds no records is broken at its first record.
TEST_P(ZafplsProgram, LargeCountsWithoutRecordsAreBroken) {
  const uint16_t rate = GetParam();
  const uint16_t b = uint16_t(rate / 15 / 2);
  for (uint16_t count : {uint16_t(0x8000), uint16_t(0xFFFF)}) {
    write_file(file("CLIP"), zafpls_test::make_zaf4(count, 15, {}));
    write_file(file("SOUND"), {});
    auto r = run({"CLIP", "SOUND", "OUT"});
    EXPECT_EQ(r.status, 1);
    // The count must print as 32768 or 65535; held in a signed 16-bit value it would come out
    // negative. Only frame 0 is reported, since its missing record ends the run.
    EXPECT_EQ(r.out, "frames = " + std::to_string(count) + "\n0\r");
    EXPECT_EQ(r.err, kBroken);
    Bytes expected = zafpls_test::zaf5_header(count, rate, b);
    expected.resize(expected.size() + b, 0x88);  // the broken frame's sound block, silent
    EXPECT_EQ(read_file(file("OUT.ZAF")), expected) << count;
  }
}

TEST_P(ZafplsProgram, FullDiskIsReported) {
  if (!file_exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // The link leads the program to the full device through an ordinary output name, .ZAF extension
  // included.
  ASSERT_EQ(symlink("/dev/full", file("OUT.ZAF").c_str()), 0);
  // The two lengths make the failure appear at different points, the final flush and the payload
  // write, yet the user must see the same text and status.
  for (unsigned length : {3u, 4416u}) {
    write_file(file("CLIP"), zafpls_test::make_zaf4(1, 15, zafpls_test::payloads_of_lengths({length})));
    write_file(file("SOUND"), {});
    auto r = run({"CLIP", "SOUND", "OUT"});
    EXPECT_EQ(r.status, 1) << length;
    EXPECT_EQ(r.out, progress(1));
    EXPECT_EQ(r.err, kCannotWrite);
  }
}

}  // namespace
