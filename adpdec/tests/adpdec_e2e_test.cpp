// The built adpdec on files in a temporary folder: output bytes, console text, status.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "adpdec/convert.h"
#include "tests/support/files.h"
#include "tests/support/fixtures.h"
#include "tests/support/process.h"
#include "tests/support/sjis.h"
#include "tests/support/small_tmpfs.h"
#include "tests/support/streams.h"

using zaftest::Bytes;
using zaftest::file_exists;
using zaftest::read_file;
using zaftest::sjis;
using zaftest::write_file;

namespace {

const std::string kUsage = sjis(
    "使い方：adpdec [switch] <source file> <dest file>\n"
    "\n"
    "  ADPCM形式のファイルをPCMにコンバートします。\n"
    "  switch : -Vn  音量を上げる　　　　( n : 倍率 )\n"
    "           -In  録音した時の周波数  ( n : 周波数 )\n"
    "           -Fn  再生する時の周波数　( n : 周波数 )\n"
    "           -C   中央値を波形の中心にしない\n"
    "           -4   4bit PCM へ変換（省略時 8bit）\n"
    "        周波数は、省略すると 15.6 kHz になります。\n"
    "\n"
    "             Programed by Quenzi\n"
    "\n");

// Each test gets its own fixture object and so its own folder. run hands that folder to the
// program, so a plain name such as "src" in the arguments and file("src") in the test mean the
// same file.
class Adpdec : public testing::Test {
 protected:
  zaftest::RunResult run(const std::vector<std::string>& args) {
    return zaftest::run_program("adpdec", args, dir_.path());
  }
  std::string file(const std::string& name) const { return dir_.file(name); }

  zaftest::TempDir dir_;
};

// What the decode loop gives for source at these settings.
Bytes reference(const Bytes& source, adpdec::Conditioning how, int32_t step, bool four_bit) {
  // This calls convert_stream, the function main uses, so a match shows that the program read its
  // options and handled its files correctly. It does not check the decoding itself; the literal
  // bytes in SmallCases do that.
  std::FILE* in = zaftest::stream_of(source);
  std::FILE* out = std::tmpfile();
  adpdec::convert_stream(in, out, how, step, four_bit);
  // Read before the fclose below, because a tmpfile is deleted when it is closed.
  const Bytes b = zaftest::contents_of(out);
  std::fclose(in);
  std::fclose(out);
  return b;
}

// Running with no arguments counts as asking for help, hence status 0 and nothing on standard
// error. The count is of newlines, so the empty last line is included.
TEST_F(Adpdec, UsageTextHasTwelveLines) {
  int lines = 0;
  for (char c : kUsage) lines += c == '\n';
  EXPECT_EQ(lines, 12);
  const auto r = run({});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kUsage);
  EXPECT_EQ(r.err, "");
}

// The usage text can come from reading the arguments or from the later check of the values.
// dst_created tells how far the run got: a bad value is found only after both names were read, so
// dst exists even when the option stands first, as in -Fabc.
TEST_F(Adpdec, UsageCases) {
  struct Case {
    std::vector<std::string> args;
    bool dst_created;  // and left empty
  } cases[] = {
      {{"src"}, false},
      {{"src", "-C"}, false},
      {{"-4", "-C", "-Z"}, false},
      {{"src", "-x", "dst"}, false},
      {{"src", "dst", "-x"}, true},  // the letter is met after the destination was made
      {{"src", "dst", "-"}, true},
      {{"/", "src", "dst"}, false},
      {{"src", "dst", "-V0"}, true},
      {{"src", "dst", "-I"}, true},
      {{"-Fabc", "src", "dst"}, true},
      {{"src", "dst", "-V0.003"}, true},
      {{"src", "dst", "-Vinf"}, true},  // only decimal numbers count
      {{"-V0x2", "src", "dst"}, true},
      {{"src", "dst", "-F256"}, true},  // 256 x 256 leaves 0 in the low 16 bits
  };
  for (const Case& c : cases) {
    write_file(file("src"), Bytes{0x12, 0x34});
    // A dst left by the case before would hide whether this run created one.
    std::remove(file("dst").c_str());
    const auto r = run(c.args);
    EXPECT_EQ(r.status, 0) << c.args.back();
    EXPECT_EQ(r.out, kUsage) << c.args.back();
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(file_exists(file("dst")), c.dst_created) << c.args.back();
    // Checked for the cases without a dst as well, so read_file has to give an empty result for a
    // missing file.
    EXPECT_TRUE(read_file(file("dst")).empty());
  }
}

TEST_F(Adpdec, FatalMessages) {
  // /dev/full opens normally and then refuses data as a full disk would, so this case passes all
  // argument checks and fails only while writing.
  ASSERT_EQ(symlink("/dev/full", file("full").c_str()), 0);
  const std::string range = "Values of -V, -I and -F must be from 0 to below 128.\n";
  const std::string rate =
      "The playback rate (-F) must be more than 1/128 and at most 256 times the recorded rate "
      "(-I).\n";
  // The messages depend on the values after scaling by 256. -I0.004 with -F1.004 gives 1 and 257,
  // and 1 x 256 / 257 is step 0; -I0.5 with -F0.004 gives 128 and 1, so step 32768, one too many.
  // In -V0 -V300 the later option wins, so the zero never leads to the usage text.
  struct Case {
    std::vector<std::string> args;
    std::string out;
    bool dst_created;
  } cases[] = {
      {{"src", "dst", "third"}, sjis("ファイルの指定が違います\n"), true},
      {{"missing", "dst"}, sjis("読み込むファイルがオープンできません。\n"), false},
      {{"src", "nodir/dst"}, sjis("書き込むファイルがオープンできません。\n"), false},
      {{"src", "src"}, "Source and destination are the same file.\n", false},
      {{"src", "./src", "-C"}, "Source and destination are the same file.\n", false},
      {{"src", "dst", "-V128"}, range, true},
      {{"-I-1", "src", "dst"}, range, true},
      {{"src", "dst", "-F300"}, range, true},
      {{"src", "dst", "-V0", "-V300"}, range, true},
      {{"src", "dst", "-I0.004", "-F1.004"}, rate, true},
      {{"src", "dst", "-F0.004", "-I0.5"}, rate, true},
      {{"src", "full"}, "file write error.\n", false},
  };
  // The source must not be empty: the full device needs output to refuse, and the last check in
  // the loop needs contents that could be lost.
  const Bytes source(20000, 0x3C);
  for (const Case& c : cases) {
    write_file(file("src"), source);
    std::remove(file("dst").c_str());
    const auto r = run(c.args);
    // The second argument labels the case, so each case needs at least two.
    EXPECT_EQ(r.status, 1) << c.args[1];
    EXPECT_EQ(r.out, c.out) << c.args[1];
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(file_exists(file("dst")), c.dst_created) << c.args[1];
    EXPECT_TRUE(read_file(file("dst")).empty());
    // Matters most when both names mean one file: creating the destination before noticing that
    // would empty the source.
    EXPECT_EQ(read_file(file("src")), source) << c.args[1];
  }
}

// The first code of 0x88 scales to -2 in each run at the default volume. The drift makes it -1
// (127), -c leaves it (126), and -Z with /c lowers it to -3 (125). At -V0.06 the volume is 15, and
// 15 >> 4 is 0, so every sample is 128. With -4, 143 and 176 (0x8F, 0xB0) pack into 0x8B. For
// -I7.8 -F15.6 the step is 127: positions 0 to 4 fall at 0, 127, 254, 381 and 508, giving samples
// 0, 0, 0, 1, 1.
TEST_F(Adpdec, SmallCases) {
  struct Case {
    Bytes source;
    std::vector<std::string> options;
    Bytes out;
  } cases[] = {
      {{0x00, 0x00, 0x00}, {}, {129, 130, 131, 132, 133, 134}},
      {{0x77, 0x77, 0x77}, {}, {143, 176, 248, 255, 255, 255}},
      {{0x77, 0x77, 0x77}, {"-4"}, {0x8B, 0xFF, 0xFF}},
      {{0x77, 0x77, 0x77}, {"-V0.06"}, {128, 128, 128, 128, 128, 128}},
      {{0x77}, {"-V2"}, {159, 225}},
      {{0x88}, {}, {127, 126}},
      {{0x88}, {"-c"}, {126, 124}},
      {{0x88}, {"-Z"}, {127, 126}},         // -Z without -C changes nothing
      {{0x88}, {"-Z", "/c"}, {125, 122}},
      {{0x00, 0x00}, {"-I15.6", "-F10.4"}, {129, 130, 132}},  // positions 0, 1, 3
      {{0x00, 0x00}, {"-I15.6", "-F10.4", "-4"}, {0x88}},
      {{0x00}, {"-I7.8", "-F15.6"}, {129, 129, 129, 130, 130}},
      {{}, {}, {}},
      {{}, {"-4"}, {}},
  };
  for (const Case& c : cases) {
    write_file(file("src"), c.source);
    std::vector<std::string> args = c.options;
    // The insertion point is half the option count: with one option src comes first, with two it
    // falls between them.
    args.insert(args.begin() + long(args.size() / 2), "src");  // names among the options
    args.push_back("dst");
    const auto r = run(args);
    EXPECT_EQ(r.status, 0) << c.source.size();
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(read_file(file("dst")), c.out) << c.source.size() << " " << c.options.size();
  }
}

// 50152 source bytes make 100304 samples: three full blocks of 32768 and a last one of 2000. At
// step 384 a block does not end on a whole number of steps, so a position count carried from one
// block to the next would change the output.
TEST_F(Adpdec, LargeSourceAcrossBlocks) {
  const Bytes source = zaftest::varied_bytes(16384 * 3 + 1000);  // 0x0D, 0x1A too
  write_file(file("src.adp"), source);
  // how and step are the values worked out by hand for args, so the scaling is checked too: -V2.5
  // is 640, and -I15.6 -F7.8 is 3993 x 256 / 1996 = 512. The x in -Zx is ignored, as a flag reads
  // only its letter.
  struct Case {
    std::vector<std::string> args;
    adpdec::Conditioning how;
    int32_t step;
    bool four_bit;
  } cases[] = {
      {{"src.adp", "out"}, {}, 256, false},
      {{"src.adp", "out", "-4"}, {}, 256, true},
      {{"-i15.6", "src.adp", "/F10.4", "out"}, {}, 384, false},
      {{"src.adp", "out", "-I7.8", "-F15.6", "-4"}, {}, 127, true},
      {{"src.adp", "out", "-V2.5", "-C", "-Zx"}, {640, false, true}, 256, false},
      {{"src.adp", "out", "-V1.5", "-I15.6", "-F7.8"}, {384, true, false}, 512, false},
  };
  for (const Case& c : cases) {
    // out stays in place between cases. The second run writes 50152 bytes over the 100304 of the
    // first, so the comparison also needs the destination to be emptied on opening.
    const auto r = run(c.args);
    EXPECT_EQ(r.status, 0) << c.step;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(read_file(file("out")), reference(source, c.how, c.step, c.four_bit)) << c.step;
  }
}

// At 250 and 251 characters both names stay below the usual Linux limit of 255 bytes, so the
// system accepts them and only a limit in the program could fail the test.
TEST_F(Adpdec, LongNamesWork) {
  const std::string name(250, 's');
  write_file(file(name), Bytes{0x00});
  const auto r = run({name, name + "x"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file(file(name + "x")), (Bytes{129, 130}));
}

// The first failed write ends the run: an endless source into a device that takes nothing
// stops at once, and a full file system keeps what fitted before the failure.
TEST_F(Adpdec, FirstFailedWriteEndsTheRun) {
  // Names that begin with '/' read as options: the devices are reached through links.
  ASSERT_EQ(symlink("/dev/full", file("full").c_str()), 0);
  // /dev/zero never reaches an end, so a run that kept reading after the failed write would not
  // return.
  ASSERT_EQ(symlink("/dev/zero", file("zero").c_str()), 0);
  // One set for each way of writing: whole runs of samples passed straight on, 4-bit pairs, and a
  // changed rate.
  const std::vector<std::string> options[] = {{}, {"-4"}, {"-I15.6", "-F10.4"}};
  for (const auto& o : options) {
    std::vector<std::string> args = {"zero", "full"};
    args.insert(args.end(), o.begin(), o.end());
    const auto r = run(args);
    EXPECT_EQ(r.status, 1) << o.size();
    EXPECT_EQ(r.out, "file write error.\n");
    EXPECT_EQ(r.err, "");
  }

  const zaftest::SmallTmpfs disk(file("disk"), 64 * 1024);
  // The skip leaves the test here, but the device cases above have already been checked by then.
  if (!disk.mounted()) GTEST_SKIP() << "no small tmpfs can be mounted here";
  // These bytes decode to 200000 samples, about three times what the 64 KiB disk holds, so the
  // write fails partway.
  const Bytes source = zaftest::varied_bytes(100000);
  write_file(file("src"), source);
  const Bytes whole = reference(source, {}, 256, false);
  // src has a known full output to compare with what was kept. zero has no end and so no such
  // output, hence the null pointer.
  for (const std::string& input : {std::string("src"), std::string("zero")}) {
    zaftest::expect_stopped_when_full(run({input, "disk/out"}), "file write error.\n",
                                      file("disk/out"), 64 * 1024,
                                      input == "src" ? &whole : nullptr);
    // Frees the space, so the second input starts with an empty disk again.
    std::remove(file("disk/out").c_str());
  }
}

}  // namespace
