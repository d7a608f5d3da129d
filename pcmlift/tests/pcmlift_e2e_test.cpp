// The built pcmlift on files in a temporary folder: output bytes, console text, status.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "pcmlift/tests/captures.h"
#include "tests/support/process.h"

using pcmlift_test::Bytes;
using pcmlift_test::capture;
using pcmlift_test::lifted;
using zaftest::file_exists;
using zaftest::read_file;
using zaftest::TempDir;
using zaftest::write_file;

namespace {

// Runs the built pcmlift as a separate process and compares its exit status, its two output
// streams and the files it leaves on disk. A test writes captures into the fixture's temporary
// folder, runs the program with that folder, and reads the result back by name. The expected sound
// comes from lifted(), applied to the bytes that were written or, where the input was shortened,
// to an uncut copy. Standard output carries the output name and then the frame line, so how much
// of it appears tells how far a run got before it failed.
const std::string kUsage = "pcmlift -- PCM pick up from KOM3  by Quenzi.\n\n\n";
// このファイルは KOM3 形式ではありません。
const std::string kNotKom3 =
    "\x82\xb1\x82\xcc\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcd KOM3 "
    "\x8c\x60\x8e\xae\x82\xc5\x82\xcd\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81\x42\n";

// GoogleTest builds a new fixture object for each test, so dir_ is new each time and a file left
// by one test cannot satisfy the checks of another.
class Pcmlift : public testing::Test {
 protected:
  // Passing the folder is what makes relative names agree: "TAKE1.KOM" in args is the file that
  // the test reaches as file("TAKE1.KOM").
  zaftest::RunResult run(const std::vector<std::string>& args) {
    return zaftest::run_program("pcmlift", args, dir_.path());
  }
  std::string file(const std::string& name) const { return dir_.file(name); }

  TempDir dir_;
};

TEST_F(Pcmlift, LiftsTheSoundOfAHundredFrames) {
  const Bytes kom = capture(100, 520);
  write_file(file("TAKE1.KOM"), kom);
  const auto r = run({"TAKE1.KOM"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "TAKE1.PCM\nframe = 100\n");
  EXPECT_EQ(r.err, "");
  const Bytes out = read_file(file("TAKE1.PCM"));
  ASSERT_EQ(out.size(), 52000u);
  // The lift starts one byte ahead of the sound area, on the last pixel byte of frame 99: 0xE0 +
  // 99 = 323, which is 0x43 modulo 256.
  EXPECT_EQ(out[0], uint8_t(0xE0 + 99));
  EXPECT_EQ(out, lifted(kom, 100, 520));
}

// A copy that starts one byte early also ends one byte early, so the last byte of the file is not
// needed. Losing one byte changes nothing; losing two leaves the tenth block with 519 of its 520
// bytes, which is an error.
TEST_F(Pcmlift, ShortCaptures) {
  Bytes kom = capture(10, 520);
  kom.pop_back();
  write_file(file("one"), kom);
  kom.pop_back();
  write_file(file("two"), kom);

  auto r = run({"one"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "one.PCM\nframe = 10\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(read_file(file("one.PCM")), lifted(capture(10, 520), 10, 520));

  r = run({"two"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "two.PCM\nframe = 10\n");
  EXPECT_EQ(r.err, "Input file error.\n");
  const Bytes all = lifted(capture(10, 520), 10, 520);
  // Blocks copied before the failure stay: 9 x 520 = 4680 bytes. They are compared with an uncut
  // capture, and the short tenth block adds nothing.
  EXPECT_EQ(read_file(file("two.PCM")), Bytes(all.begin(), all.begin() + 9 * 520));
}

// Both cases make count x block size zero, so a header with no frames or sound behind it is enough
// for success.
TEST_F(Pcmlift, NothingToCopy) {
  struct Case {
    uint16_t frames, block;
    const char* out;
  } cases[] = {{0, 520, "c.PCM\nframe = 0\n"}, {4, 0, "c.PCM\nframe = 4\n"}};
  for (const Case& c : cases) {
    zaftest::KomCapture k;
    k.frame_count = c.frames;
    k.block_size = c.block;
    write_file(file("c"), zaftest::make_kom(k));
    write_file(file("c.PCM"), Bytes(10, 1));  // emptied, not appended to
    const auto r = run({"c"});
    EXPECT_EQ(r.status, 0) << c.out;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(file_exists(file("c.PCM")));
    EXPECT_TRUE(read_file(file("c.PCM")).empty()) << c.out;
  }
}

TEST_F(Pcmlift, NameRules) {
  ASSERT_EQ(mkdir(file("CAP").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(file("sub").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(file("dir.x").c_str(), 0755), 0);
  // One frame against two: the frame line and the copied bytes show which of clip and clip.KOM was
  // opened.
  const Bytes plain = capture(1, 8), with_ext = capture(2, 8);
  write_file(file("clip"), plain);
  write_file(file("clip.KOM"), with_ext);
  write_file(file("only.KOM"), plain);
  write_file(file("a.b.KOM"), plain);
  write_file(file("CAP/TAKE1.KOM"), plain);
  write_file(file("dir.x/raw"), plain);
  struct Case {
    std::vector<std::string> args;
    std::string output;  // the name printed and written
    const Bytes* from;
  } cases[] = {
      {{"clip"}, "clip.PCM", &plain},             // the name as written wins over clip.KOM
      {{"only"}, "only.PCM", &plain},             // ".KOM" appended when it does not open
      {{"a.b"}, "a.b.PCM", &plain},               // appended whatever extension it has
      {{"CAP/TAKE1.KOM"}, "TAKE1.PCM", &plain},   // lands in the current folder
      {{"CAP/TAKE1"}, "TAKE1.PCM", &plain},
      {{"dir.x/raw"}, "raw.PCM", &plain},         // a '.' in a folder name is no extension
      {{"clip.KOM", "out.raw"}, "out.raw", &with_ext},
      {{"clip", "sub/x"}, "sub/x", &plain},       // the second name exactly as written
      {{"only", "noext"}, "noext", &plain},
  };
  for (const Case& c : cases) {
    const auto r = run(c.args);
    // The address tells the two captures apart; lifted() needs the matching frame count to find
    // where the sound starts.
    const uint16_t frames = c.from == &plain ? 1 : 2;
    EXPECT_EQ(r.status, 0) << c.output;
    EXPECT_EQ(r.out, c.output + "\nframe = " + std::to_string(frames) + "\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(read_file(file(c.output)), lifted(*c.from, frames, 8)) << c.output;
  }
}

TEST_F(Pcmlift, UsageText) {
  // "one" has to exist: a run that went on to copy it would leave one.PCM or "two" behind, which
  // the checks after the loop look for.
  write_file(file("one"), capture(1, 8));
  const std::vector<std::vector<std::string>> cases = {
      {}, {"one", "two", "three"}, {"-x", "one"}, {"one", "/X"}, {"one", "out", "-"}};
  for (const auto& args : cases) {
    const auto r = run(args);
    EXPECT_EQ(r.status, 1) << args.size();
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, kUsage);
  }
  EXPECT_FALSE(file_exists(file("one.PCM")));
  EXPECT_FALSE(file_exists(file("two")));
}

// The output name is printed and the output created before the header is judged, so a bad header
// leaves an empty file behind. A missing input stops the run before either happens.
TEST_F(Pcmlift, FatalMessages) {
  write_file(file("bad"), zaftest::bytes_of("KOM4\x1a\x00\x01\x00\x08\x04\x00"));
  write_file(file("cut"), zaftest::bytes_of("KOM3 no mark"));
  write_file(file("clip"), capture(2, 8));
  zaftest::KomCapture big;
  // 0x8000 is 32768, one past the largest count taken. The count alone gets it refused, so no
  // frames are supplied.
  big.frame_count = 0x8000;
  write_file(file("big"), zaftest::make_kom(big));
  struct Case {
    std::vector<std::string> args;
    std::string out, err;
    const char* created;  // the output left behind, empty; nullptr when none
  } cases[] = {
      {{"missing"}, "", "file not found.\n", nullptr},
      {{"bad"}, "bad.PCM\n", kNotKom3, "bad.PCM"},
      {{"cut", "cut.out"}, "cut.out\n", "KOM header is cut short.\n", "cut.out"},
      {{"big"}, "big.PCM\n", "frame count is out of range (0..32767).\n", "big.PCM"},
      {{"clip", "nodir/out"}, "nodir/out\n", "Output file open error.\n", nullptr},
      {{"clip", "clip"}, "clip\n", "Input and output are the same file.\n", nullptr},
      {{"clip", "./clip"}, "./clip\n", "Input and output are the same file.\n", nullptr},
  };
  for (const Case& c : cases) {
    const auto r = run(c.args);
    EXPECT_EQ(r.status, 1) << c.args[0];
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    // The rows whose output is the input also have nullptr here; what became of clip is checked
    // after the loop.
    if (c.created) {
      EXPECT_TRUE(file_exists(file(c.created))) << c.created;
      EXPECT_TRUE(read_file(file(c.created)).empty()) << c.created;
    }
  }
  EXPECT_EQ(read_file(file("clip")), capture(2, 8));  // never emptied by its own output
}

TEST_F(Pcmlift, MessagesComeAfterTheLinesBeforeThemOnOneConsole) {
  // Standard output and standard error into one pipe, as on a console.
  write_file(file("bad"), zaftest::bytes_of("KOM1\x1a"));
  Bytes kom = capture(3, 8);
  // Two bytes less leave the third 8-byte block one byte short, so the error comes after the frame
  // line.
  kom.resize(kom.size() - 2);
  write_file(file("cut"), kom);
  struct Case {
    std::vector<std::string> args;
    std::string shown;
  } cases[] = {
      {{"bad"}, "bad.PCM\n" + kNotKom3},
      {{"cut", "cut.out"}, "cut.out\nframe = 3\nInput file error.\n"},
  };
  for (const Case& c : cases) {
    // Standard output is normally buffered when it goes to a pipe and standard error is not, so
    // this order needs the earlier lines flushed before the message is written.
    const auto r = zaftest::run_program_merged("pcmlift", c.args, dir_.path());
    EXPECT_EQ(r.status, 1) << c.args[0];
    EXPECT_EQ(r.out, c.shown) << c.args[0];
  }
}

TEST_F(Pcmlift, WriteFailureIsReported) {
  // A name beginning with '/' would be an option, hence the link to the full device.
  write_file(file("clip"), capture(3, 520));
  ASSERT_EQ(symlink("/dev/full", file("full").c_str()), 0);
  // Writes to /dev/full fail for lack of space. The 3 x 520 = 1560 bytes may fit in a stdio
  // buffer, in which case the failure shows only once that is flushed.
  const auto r = run({"clip", "full"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "full\nframe = 3\n");
  EXPECT_EQ(r.err, "file write error.\n");
}

TEST_F(Pcmlift, LongNamesWork) {
  // With ".KOM" or ".PCM" the name has 204 characters, under the 255 bytes that common Linux file
  // systems allow for one name.
  const std::string stem(200, 'n');
  const Bytes kom = capture(1, 16);
  write_file(file(stem + ".KOM"), kom);
  const auto r = run({stem});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, stem + ".PCM\nframe = 1\n");
  EXPECT_EQ(read_file(file(stem + ".PCM")), lifted(kom, 1, 16));
}

}  // namespace
