// zafcv run as a program on files in a temporary folder: output bytes, console text and
// exit status.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>

#include "zafcv/tests/clip_helpers.h"
#include "tests/support/fixtures.h"
#include "tests/support/process.h"

namespace {

using namespace zafcvtest;
using zaftest::read_file;
using zaftest::run_program;
using zaftest::run_program_merged;
using zaftest::TempDir;
using zaftest::write_file;

// The program's whole stderr text is compared with this, so the two blank lines at its end are
// part of what must match.
const std::string kUsage =
    "zafcv -- ZAF3 to ZAF4 format converter version 2.01 by Quenzi\n"
    "\n"
    " Usage: zafcv [switch] <input name> <output name>\n"
    "\n"
    "   -Mn   mode  (0~2 , default=0)\n"
    "   -Ln   level (1~4 , default=1)\n"
    "\n"
    "\n";
// "このファイルは ZAF3 形式ではありません。" and the newline
const std::string kNotZaf3 =
    "\x82\xb1\x82\xcc\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcd ZAF3 "
    "\x8c\x60\x8e\xae\x82\xc5\x82\xcd\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81\x42\n";

// Builds the expected stdout of a run: the count line, each frame number followed by a carriage
// return, then a newline. Two frames give "frames = 2\n1\r2\r\n"; none give "frames = 0\n\n".
std::string counter(int frames) {
  std::string s = "frames = " + std::to_string(frames) + "\n";
  for (int k = 1; k <= frames; ++k) s += std::to_string(k) + "\r";
  return s + "\n";
}

// Frames that the filters act on: small flickers and drifts over a fixed picture.
std::vector<Frame> busy_clip(int count, uint32_t seed) {
  // The standard fixes mt19937's sequence for a given seed, so a count and a seed name the same
  // clip on each run.
  std::mt19937 rng(seed);
  Frame f;
  // About a third of the bytes are random and the rest 0xA5, so the picture has both flat and
  // noisy parts.
  for (auto& b : f) b = uint8_t(rng() % 3 == 0 ? rng() : 0xA5);
  std::vector<Frame> clip;
  for (int k = 0; k < count; ++k) {
    // Up to 400 single-bit flips per frame, made on the same f throughout, so changes pile up from
    // frame to frame. The same bit can be drawn twice and flip back, which makes 400 an upper
    // bound.
    for (int n = 0; n < 400; ++n) {
      auto& b = f[rng() % kFrameBytes];
      b = uint8_t(b ^ (1u << (rng() % 8)));
    }
    clip.push_back(f);
  }
  return clip;
}

// Each of these command lines must end in the usage text on stderr, nothing on stdout, status 1
// and no file written.
TEST(ZafcvProgram, UsageTextForBadCommandLines) {
  TempDir dir;
  const Bytes clip = zaf3_of({filled(0x12)});
  // The inputs exist, so that a refusal can only come from the command line and not from a missing
  // file.
  for (const char* name : {"in.ZAF", "x.ZAF", "y.ZAF"}) write_file(dir.file(name), clip);
  // The values lie just outside their ranges (mode 3, level 0, mode -1 in the slash form). A bare
  // -L is refused although a bare -M is accepted as mode 0 in the next test. The others are an
  // unknown switch, a lone dash, and too few or too many names.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"-M3", "in", "out"},
      {"-L0", "in", "out"},
      {"-L", "in", "out"},
      {"-X", "in", "out"},
      {"-", "in", "out"},
      {"in"},
      {"x", "y", "z"},
      {"in", "out", "/m-1"},
  };
  for (const auto& args : cases) {
    auto r = run_program("zafcv", args, dir.path());
    EXPECT_EQ(r.status, 1) << args.size();
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, kUsage);
    EXPECT_FALSE(zaftest::file_exists(dir.file("out.ZAF")));
    EXPECT_FALSE(zaftest::file_exists(dir.file("z.ZAF")));
    // With x, y and z given, a program that took the first two names and ignored the third would
    // write y.ZAF, so its bytes must still be the input's.
    EXPECT_EQ(read_file(dir.file("y.ZAF")), clip);
  }
}

// Switches may stand before, between or after the names, with a dash or a slash, in either letter
// case.
TEST(ZafcvProgram, OptionsAnywhereInEitherForm) {
  TempDir dir;
  const std::vector<Frame> frames = busy_clip(10, 5);
  const Bytes clip = zaf3_of(frames);
  write_file(dir.file("in.ZAF"), clip);
  const Bytes mode2_level3 = convert(clip, 2, 3).output;
  // Guards the cases below: if level or mode made no difference on this clip, a program that
  // ignored the switches would pass them too.
  ASSERT_NE(mode2_level3, convert(clip, 2, 1).output);
  ASSERT_NE(mode2_level3, convert(clip, 0, 1).output);
  // Besides the placing of switches, the cases fix that a bare -M means mode 0 and that the last
  // of two -M switches wins: -M1 followed by -m2 gives mode 2, with the level still at its default
  // 1.
  struct Case {
    std::vector<std::string> args;
    Bytes expected;
  } cases[] = {
      {{"-M2", "-L3", "in", "out"}, mode2_level3},
      {{"in", "-m2", "out", "-l3"}, mode2_level3},
      {{"in", "out", "/M2", "/L3"}, mode2_level3},
      {{"-M", "in", "out"}, convert(clip, 0, 1).output},
      {{"/l4", "-M1", "in", "out"}, convert(clip, 1, 4).output},
      {{"-M1", "in", "out", "-m2"}, convert(clip, 2, 1).output},
  };
  for (const Case& c : cases) {
    auto r = run_program("zafcv", c.args, dir.path());
    EXPECT_EQ(r.status, 0) << c.args[0];
    EXPECT_EQ(r.out, counter(10));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(read_file(dir.file("out.ZAF")), c.expected) << c.args[0] << " " << c.args[1];
  }
}

// The expected bytes are written out here instead of coming from convert(), so a change of format
// that hit the program and the helper alike would still show.
TEST(ZafcvProgram, SmallClipsByteForByte) {
  // Byte 7 stays 0x55 between the changed bytes 6 and 8. The second record below accordingly holds
  // 0x1B 0x55 0xE4, the unchanged byte included.
  Frame worked = filled(0x55);
  worked[3] = worked[4] = worked[5] = 0xAA;
  worked[6] = 0x1B;
  worked[8] = 0xE4;
  // The count 3 is stored low byte first, then come the rate 15 and the reserved byte.
  const Bytes header3 = {'Z', 'A', 'F', '4', 0x1A, 0x03, 0x00, 0x0F, 0x00};
  // Each record opens with a two-byte length, low byte first, that does not count itself. The
  // black frame's 0x3E 0x01 is 318: the two bytes 0x01 0x00, 315 of 0xC7 and the closing 0xC2. The
  // second record's 0x2A is 42 (7 + 34 + 1), and the third, for a frame equal to the one before,
  // is 36 (35 + 1).
  struct Case {
    const char* name;
    Bytes input;
    std::string out;
    Bytes expected;
  } cases[] = {
      {"no frames", zaftest::make_zaf3(0, 15, {}), counter(0),
       {'Z', 'A', 'F', '4', 0x1A, 0x00, 0x00, 0x0F, 0x00}},
      {"one black frame", zaf3_of({filled(0)}, 25), counter(1),
       concat({{'Z', 'A', 'F', '4', 0x1A, 0x01, 0x00, 0x19, 0x00, 0x3E, 0x01, 0x01, 0x00},
               repeated(0xC7, 315), {0xC2}})},
      {"three frames", zaf3_of({filled(0x55), worked, worked}, 15), counter(3),
       concat({header3, {0x3E, 0x01, 0x01, 0x55}, repeated(0xC7, 315), {0xC2},
               {0x2A, 0x00, 0x19, 0xAA, 0xC2, 0x03, 0x1B, 0x55, 0xE4}, repeated(0x7F, 34), {0x79},
               {0x24, 0x00}, repeated(0x7F, 35), {0x18}})},
  };
  // Taken by plain reference because the input is altered before it is written. Even the clip
  // without frames must have a full nine-byte header for index 8 to exist.
  for (Case& c : cases) {
    TempDir dir;
    c.input[8] = 0x5A;  // the reserved byte is written as 0 whatever the input holds
    write_file(dir.file("clip.ZAF"), c.input);
    auto r = run_program("zafcv", {"clip", "out"}, dir.path());
    EXPECT_EQ(r.status, 0) << c.name;
    EXPECT_EQ(r.out, c.out) << c.name;
    EXPECT_EQ(r.err, "") << c.name;
    EXPECT_EQ(read_file(dir.file("out.ZAF")), c.expected) << c.name;
  }
}

TEST(ZafcvProgram, ClipsLongerThanTheRing) {
  TempDir dir;
  const std::vector<Frame> frames = busy_clip(19, 11);
  const Bytes clip = zaf3_of(frames);
  write_file(dir.file("long.ZAF"), clip);
  // The program is held to the helper's bytes in all three modes, and the output is decoded as
  // well, so that the two agreeing on a stream that cannot be decoded would not pass.
  for (int16_t mode : {0, 1, 2}) {
    const std::string m = "-M" + std::to_string(mode);
    auto r = run_program("zafcv", {m, "-L2", "long", "out"}, dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, counter(19));
    EXPECT_EQ(r.err, "");
    const Bytes out = read_file(dir.file("out.ZAF"));
    EXPECT_EQ(out, convert(clip, mode, 2).output) << mode;
    auto decoded = decode_zaf4(out);
    // Must be an ASSERT: decoded is dereferenced next, which an empty optional does not allow.
    ASSERT_TRUE(decoded) << mode;
    EXPECT_EQ(decoded->size(), 19u);
    // Mode 0 has to give back the source frames exactly, while modes 1 and 2 must change at least
    // one frame, or the filters did not act.
    if (mode == 0) {
      EXPECT_EQ(*decoded, frames);
    } else {
      EXPECT_NE(*decoded, frames);
    }
  }
}

// ".ZAF" is added only where the last part of the path has no dot. The dot in "sub.d/clip" belongs
// to the folder, so the name still gets the extension; the final dot of "plain." counts, so that
// name is used as it stands.
TEST(ZafcvProgram, DefaultExtensionForBothNames) {
  TempDir dir;
  ASSERT_EQ(mkdir(dir.file("sub.d").c_str(), 0755), 0);
  const Bytes clip = zaf3_of({filled(0x33), filled(0x34)});
  const Bytes expected = convert(clip, 0, 1).output;
  struct Case {
    const char* input_file;
    std::vector<std::string> args;
    const char* output_file;
  } cases[] = {
      {"clip.ZAF", {"clip", "out"}, "out.ZAF"},
      {"a.dat", {"a.dat", "b"}, "b.ZAF"},
      {"sub.d/clip.ZAF", {"sub.d/clip", "sub.d/res.x"}, "sub.d/res.x"},
      {"plain.", {"plain.", "dot."}, "dot."},
  };
  for (const Case& c : cases) {
    write_file(dir.file(c.input_file), clip);
    auto r = run_program("zafcv", c.args, dir.path());
    EXPECT_EQ(r.status, 0) << c.input_file;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(read_file(dir.file(c.output_file)), expected) << c.output_file;
  }
}

// Each failure must give its own message and status 1, print no counter and leave the input as it
// was. Whether out.ZAF exists shows how far the run got: header errors come after the output is
// created, a missing input before.
TEST(ZafcvProgram, FatalMessages) {
  // The magic is judged first: "ZAF" alone is not a ZAF3 file, whereas a right magic with the rest
  // missing, or with no 0x1A after it, is a header cut short. The counts 32768 and 65535 are the
  // two ends of the range that does not fit a signed 16-bit number.
  struct Case {
    const char* name;
    Bytes input;  // written as in.ZAF
    std::vector<std::string> args;
    std::string err;
    bool output_empty;  // out.ZAF created and left empty; otherwise not created
  } cases[] = {
      {"wrong magic", {'Z', 'A', 'F', '4', 0x1A, 1, 0, 15, 0}, {"in", "out"}, kNotZaf3, true},
      {"lower-case magic", {'z', 'a', 'f', '3', 0x1A, 0, 0, 15, 0}, {"in", "out"}, kNotZaf3, true},
      {"three bytes", {'Z', 'A', 'F'}, {"in", "out"}, kNotZaf3, true},
      {"header cut in the count", {'Z', 'A', 'F', '3', 0x1A, 0x02}, {"in", "out"},
       "ZAF3 header is cut short.\n", true},
      {"no end-of-text mark", {'Z', 'A', 'F', '3', 'a', 'b', 'c'}, {"in", "out"},
       "ZAF3 header is cut short.\n", true},
      {"count of 32768", zaftest::make_zaf3(0x8000, 15, {to_bytes(filled(0))}), {"in", "out"},
       "frame count is out of range (0..32767).\n", true},
      {"count of 65535", zaftest::make_zaf3(0xFFFF, 15, {}), {"in", "out"},
       "frame count is out of range (0..32767).\n", true},
      {"missing input", {}, {"none", "out"}, "Input file not found.\n", false},
      {"input is a folder", {}, {"dir.x", "out"}, "Input file not found.\n", false},
      {"output folder missing", zaf3_of({filled(0)}), {"in", "nodir/out"},
       "Output file open error.\n", false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    write_file(dir.file("in.ZAF"), c.input);
    // The name "dir.x" has a dot, so no extension is added and the program is given the folder
    // itself.
    ASSERT_EQ(mkdir(dir.file("dir.x").c_str(), 0755), 0);
    auto r = run_program("zafcv", c.args, dir.path());
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_EQ(r.out, "") << c.name;
    EXPECT_EQ(r.err, c.err) << c.name;
    EXPECT_EQ(zaftest::file_exists(dir.file("out.ZAF")), c.output_empty) << c.name;
    // Holds in both situations: the file is either empty or not there, which read_file is expected
    // to return as no bytes.
    EXPECT_TRUE(read_file(dir.file("out.ZAF")).empty()) << c.name;
    EXPECT_EQ(read_file(dir.file("in.ZAF")), c.input) << c.name;
  }
}

// The two names must be compared as files, not as text: a missing extension, a leading "./", a
// hard link and a symbolic link all lead to the same data here.
TEST(ZafcvProgram, RefusesToWriteOverItsInput) {
  TempDir dir;
  const Bytes clip = zaf3_of({filled(0x10), filled(0x20)});
  write_file(dir.file("clip.ZAF"), clip);
  ASSERT_EQ(link(dir.file("clip.ZAF").c_str(), dir.file("hard.ZAF").c_str()), 0);
  // The target is relative, so it is looked up in the link's own folder and the link works
  // wherever the temporary folder lies.
  ASSERT_EQ(symlink("clip.ZAF", dir.file("soft.ZAF").c_str()), 0);
  const std::vector<std::vector<std::string>> cases = {
      {"clip", "clip"}, {"clip", "clip.ZAF"}, {"clip.ZAF", "./clip"}, {"clip", "hard"},
      {"soft", "clip"}, {"-M2", "clip", "soft"},
  };
  for (const auto& args : cases) {
    auto r = run_program("zafcv", args, dir.path());
    EXPECT_EQ(r.status, 1) << args[0] << " " << args[1];
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Input and output are the same file.\n");
    // Opening the output for writing would already have emptied the clip, so this also shows that
    // the check comes before the open.
    EXPECT_EQ(read_file(dir.file("clip.ZAF")), clip);
  }
}

TEST(ZafcvProgram, ShortInputStillGivesEveryRecord) {
  TempDir dir;
  const Frame a = filled(0x6C);
  // The header promises 4 frames but only one is complete. The 1000 bytes after it are part of a
  // second frame and must be dropped, not padded, which is why the warning says 1 of 4.
  write_file(dir.file("cut.ZAF"), zaftest::make_zaf3(4, 12, {to_bytes(a), repeated(0x01, 1000)}));
  auto r = run_program("zafcv", {"cut", "out"}, dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, counter(4));
  EXPECT_EQ(r.err, "warning: input holds 1 of 4 frames; missing frames repeat the last complete one.\n");
  // decode_zaf4's result is compared without being dereferenced, so a failed decode is a failed
  // test and not a crash.
  EXPECT_EQ(decode_zaf4(read_file(dir.file("out.ZAF"))), (std::vector<Frame>{a, a, a, a}));

  // Bytes after the counted frames are not read, and are no reason for a warning.
  write_file(dir.file("more.ZAF"), zaftest::make_zaf3(1, 12, {to_bytes(a), to_bytes(a)}));
  r = run_program("zafcv", {"more", "out"}, dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(decode_zaf4(read_file(dir.file("out.ZAF"))), std::vector<Frame>{a});
}

// Three folders of 120 letters and a name of 200 make a relative path of 563 characters, 567 with
// the extension, while each single part stays below the usual file system limit of 255.
TEST(ZafcvProgram, NamesOfAnyLength) {
  TempDir dir;
  std::string path;
  for (int d = 0; d < 3; ++d) {
    path += std::string(120, char('a' + d)) + "/";
    // mkdir makes one level at a time, so each folder is made as soon as its name is added to the
    // path.
    ASSERT_EQ(mkdir(dir.file(path).c_str(), 0755), 0);
  }
  const std::string input = path + std::string(200, 'i');
  const std::string output = path + std::string(200, 'o');
  const Bytes clip = zaf3_of({filled(0x77)});
  write_file(dir.file(input + ".ZAF"), clip);
  auto r = run_program("zafcv", {input, output}, dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(read_file(dir.file(output + ".ZAF")), convert(clip, 0, 1).output);
}

TEST(ZafcvProgram, WriteErrorsAreReported) {
  // Small records sit in the stream buffer until the output is closed; large ones fail at
  // their write. Both runs end with the message and status 1.
  for (int frames : {2, 40}) {
    TempDir dir;
    // On Linux each write to /dev/full fails as if the disk were full. The link's name ends in
    // .ZAF so that the argument "full" reaches it through the default extension.
    ASSERT_EQ(symlink("/dev/full", dir.file("full.ZAF").c_str()), 0);
    std::vector<Frame> clip;
    std::mt19937 rng(frames);
    for (int k = 0; k < frames; ++k) {
      Frame f;
      // Random bytes leave the encoder little to shorten, so 40 frames make far more output than
      // 2.
      for (auto& b : f) b = uint8_t(rng());
      clip.push_back(f);
    }
    write_file(dir.file("in.ZAF"), zaf3_of(clip));
    auto r = run_program("zafcv", {"in", "full"}, dir.path());
    EXPECT_EQ(r.status, 1) << frames;
    EXPECT_EQ(r.err, "file write error\n") << frames;
    // rfind with position 0 can match only at the start, so this is a prefix test. How many frames
    // are counted before the failure is left open beyond the first.
    EXPECT_EQ(r.out.rfind("frames = " + std::to_string(frames) + "\n1\r", 0), 0u) << frames;
    // A finished run ends its counter with a newline; a failed one must stop at the last carriage
    // return.
    EXPECT_EQ(r.out.back(), '\r');

    // On one console the counter comes before the message.
    auto merged = run_program_merged("zafcv", {"in", "full"}, dir.path());
    EXPECT_EQ(merged.out, r.out + "file write error\n") << frames;
  }
}

}  // namespace
