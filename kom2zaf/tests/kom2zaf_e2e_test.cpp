// kom2zaf run as a user runs it, on captures written to a temporary folder: the output
// bytes, standard output, standard error and exit status.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/fixtures.h"
#include "tests/support/process.h"

namespace {

using zaftest::Bytes;
using zaftest::RunResult;
using zaftest::TempDir;

// A frame is 96 x 92 = 8832 pixels, and at four pixels a byte that makes 2208 bytes.
constexpr size_t kGreyFrame = 2208;
// One byte for each of the 8832 pixels, plus 384 bytes of palette.
constexpr size_t kKomFrame = 9216;

const std::string kUsage = "kom2zaf -- KOM3 to ZAF  Format Converter  by Quenzi.\n\n";
// "このファイルは KOM3 形式ではありません。"
const std::string kNotKom3 =
    "\x82\xb1\x82\xcc\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcd KOM3 "
    "\x8c\x60\x8e\xae\x82\xc5\x82\xcd\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81\x42\n";
// "-s 又は -e パラメータの値が異状です"
const std::string kBadBounds =
    "-s \x96\x94\x82\xcd -e \x83\x70\x83\x89\x83\x81\x81\x5b\x83\x5e\x82\xcc\x92\x6c\x82\xaa"
    "\x88\xd9\x8f\xf3\x82\xc5\x82\xb7\n";

// Intensities whose default grey is 0, 1, 2, 3.
constexpr uint8_t kIntensityOfGrey[4] = {0, 6, 8, 15};

// Frame f: colour n is grey (n + f) % 4, and pixel p is colour (p x 7) % 256, so every
// frame has its own palette and every byte mixes the four greys.
zaftest::KomFrame test_frame(int f) {
  zaftest::KomFrame frame;
  for (int n = 0; n < 256; ++n) {
    // Adding the frame number shifts the greys by one colour from frame to frame, so a palette
    // left over from the frame before would give wrong bytes.
    const uint8_t i = kIntensityOfGrey[(n + f) % 4];
    zaftest::set_colour(frame.palette, n, i, i, i);
  }
  for (size_t p = 0; p < frame.pixels.size(); ++p) frame.pixels[p] = uint8_t(p * 7);
  return frame;
}

Bytes grey_frame(int f) {
  Bytes out(kGreyFrame, 0);
  for (size_t p = 0; p < 8832; ++p) {
    const unsigned grey = unsigned((uint8_t(p * 7) + f) % 4);
    // The first pixel of a byte takes the top two bits. In frame 1, pixels 0 to 3 are colours 0,
    // 7, 14 and 21, whose greys are 1, 0, 3 and 2, and these pack to 01 00 11 10 = 0x4E.
    out[p / 4] = uint8_t(out[p / 4] | (grey << (6 - 2 * (p % 4))));
  }
  return out;
}

Bytes capture(uint16_t count, int frames_present = -1, uint8_t rate_code = 4,
              uint16_t block_size = 560) {
  zaftest::KomCapture c;
  c.skipped = "captured\r\n";
  c.frame_count = count;
  c.block_size = block_size;
  c.rate_code = rate_code;
  // A negative number of frames means as many as the count says. Zero is kept as it is, for a
  // capture that holds a header and no frames.
  if (frames_present < 0) frames_present = count;
  for (int f = 0; f < frames_present; ++f) c.frames.push_back(test_frame(f));
  // The sound is one block for each frame present. Tests that cut a capture inside a frame
  // subtract these bytes first.
  c.sound = Bytes(size_t(block_size) * frames_present, 0x88);
  return zaftest::make_kom(c);
}

// Header (unless left out) and frames first..last.
Bytes zaf3(uint16_t count, uint8_t rate, int first, int last, bool header = true) {
  std::vector<Bytes> frames;
  for (int f = first; f <= last; ++f) frames.push_back(grey_frame(f));
  Bytes b = zaftest::make_zaf3(count, rate, frames);
  // The ZAF3 header is 9 bytes long, and removing it leaves the packed frames that -h is expected
  // to write.
  if (!header) b.erase(b.begin(), b.begin() + 9);
  return b;
}

std::string summary(const std::string& name, int count, int rate) {
  return std::string(15, '\n') + name + "\nframes = " + std::to_string(count) + "\n" +
         std::to_string(rate) + " frames/sec\n\n";
}

std::string progress(int first, int last) {
  std::string s;
  for (int i = first; i <= last; ++i) s += std::to_string(i) + "\r";
  return s;
}

// Runs the program with the temporary folder as its working directory, so relative input names
// resolve there and the output lands there.
RunResult kom2zaf(const TempDir& dir, const std::vector<std::string>& args) {
  return zaftest::run_program("kom2zaf", args, dir.path());
}

TEST(Kom2zafRun, DefaultRunConvertsEveryFrame) {
  TempDir dir;
  zaftest::write_file(dir.file("clip.KOM"), capture(12));
  const RunResult r = kom2zaf(dir, {"clip.KOM"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, summary("clip.ZAF", 12, 14) + progress(0, 11));
  EXPECT_EQ(r.err, "");
  const Bytes out = zaftest::read_file(dir.file("clip.ZAF"));
  EXPECT_EQ(out.size(), 9 + 12 * kGreyFrame);
  EXPECT_EQ(out, zaf3(12, 14, 0, 11));
}

TEST(Kom2zafRun, StartAndEndBounds) {
  struct Case {
    std::vector<std::string> options;
    std::string echo;
    int status;
    // The -e value is the last frame wanted: -s3 with -e5 writes frames 3, 4 and 5. With -s10 and
    // -e9 the bound is 10, equal to the start, so the run succeeds without writing a frame.
    int first, last;  // frames written; last < first for none
    int last_index;   // last progress index printed
  } cases[] = {
      {{"-s3", "-e5"}, "Start frame = 3\nend frame = 5\n", 0, 3, 5, 5},
      {{"-e5", "-s3"}, "end frame = 5\nStart frame = 3\n", 0, 3, 5, 5},
      {{"-s10", "-e9"}, "Start frame = 10\nend frame = 9\n", 0, 0, -1, 9},
      {{"-s200"}, "Start frame = 200\n", 0, 0, -1, 11},
      {{"-e32766"}, "end frame = 32766\n", 0, 0, 11, 11},
      {{"-e0"}, "end frame = 0\n", 0, 0, 0, 0},
      {{"-e-1"}, "end frame = -1\n", 0, 0, -1, -1},
  };
  for (const Case& c : cases) {
    TempDir dir;
    zaftest::write_file(dir.file("clip.KOM"), capture(12));
    std::vector<std::string> args = c.options;
    args.push_back("clip.KOM");
    const RunResult r = kom2zaf(dir, args);
    const std::string what = c.options[0];
    EXPECT_EQ(r.status, c.status) << what;
    EXPECT_EQ(r.out, c.echo + summary("clip.ZAF", 12, 14) + progress(0, c.last_index)) << what;
    EXPECT_EQ(r.err, "") << what;
    // The header still says 12 when fewer frames are written, because the count is copied from the
    // capture and not adjusted to the bounds.
    EXPECT_EQ(zaftest::read_file(dir.file("clip.ZAF")), zaf3(12, 14, c.first, c.last)) << what;
  }
}

TEST(Kom2zafRun, EndBelowStartIsRefused) {
  // The test is made on the bound, one past the -e value: -e8 gives 9, below the start of 10, and
  // -e-1 gives 0, below the start of 1.
  struct Case {
    std::vector<std::string> options;
    std::string echo;
  } cases[] = {
      {{"-s10", "-e8"}, "Start frame = 10\nend frame = 8\n"},
      {{"-e32767"}, "end frame = 32767\n"},  // the bound wraps to -32768
      {{"-s1", "-e-1"}, "Start frame = 1\nend frame = -1\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    zaftest::write_file(dir.file("clip.KOM"), capture(12));
    std::vector<std::string> args = c.options;
    args.push_back("clip.KOM");
    const RunResult r = kom2zaf(dir, args);
    EXPECT_EQ(r.status, 1) << c.echo;
    EXPECT_EQ(r.out, c.echo);
    EXPECT_EQ(r.err, kBadBounds);
    // The output is opened before the bounds are judged, so a refused run still leaves a file,
    // with nothing in it.
    EXPECT_TRUE(zaftest::file_exists(dir.file("clip.ZAF")));
    EXPECT_TRUE(zaftest::read_file(dir.file("clip.ZAF")).empty());
  }
}

TEST(Kom2zafRun, NoHeaderOption) {
  TempDir dir;
  zaftest::write_file(dir.file("clip.KOM"), capture(4));
  // The letter h decides the option and the rest of the word is ignored. The -s1 after the name
  // counts just as one before it would.
  const RunResult r = kom2zaf(dir, {"-hello", "clip.KOM", "-s1"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "Start frame = 1\n" + summary("clip.ZAF", 4, 14) + progress(0, 3));
  EXPECT_EQ(zaftest::read_file(dir.file("clip.ZAF")), zaf3(4, 14, 1, 3, false));
}

TEST(Kom2zafRun, OptionLinesInCommandLineOrder) {
  TempDir dir;
  zaftest::write_file(dir.file("clip.KOM"), capture(2));
  // Weights 32 each and levels 4/4 give the same greys as the defaults.
  const RunResult r =
      kom2zaf(dir, {"/K4", "-w4", "-G32", "clip", "/r32", "-B32", "-E1", "-S0", "/H"});
  EXPECT_EQ(r.status, 0);
  // The echo lines follow the order of the arguments whatever prefix or letter case was typed, and
  // the closing /H adds none.
  EXPECT_EQ(r.out,
            "Black LEVEL = 4\nWhite LEVEL = 4\nGreen LEVEL = 32\nRed   LEVEL = 32\n"
            "Blue  LEVEL = 32\nend frame = 1\nStart frame = 0\n" +
                summary("clip.ZAF", 2, 14) + progress(0, 1));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(zaftest::read_file(dir.file("clip.ZAF")), zaf3(2, 14, 0, 1, false));
}

TEST(Kom2zafRun, GreySettingsChangeTheFrames) {
  // Black 10, white 10: means 0..7 become white and 10..15 black, so the greys of the
  // test frames (means 0, 6, 8, 15) turn into 3, 3, 2, 0.
  TempDir dir;
  zaftest::write_file(dir.file("clip.KOM"), capture(1));
  const RunResult r = kom2zaf(dir, {"-k10", "-w10", "-h", "clip"});
  EXPECT_EQ(r.status, 0);
  // The range is 16 - 10 - 10 = -4. Mean 6 gives (6 - 10) x 16 / -4 = 16, clamped to 15, which is
  // grey 3. Mean 8 gives level 8, which is grey 2, and mean 15 goes below zero and gives grey 0.
  const uint8_t remap[4] = {3, 3, 2, 0};
  Bytes expected(kGreyFrame, 0);
  for (size_t p = 0; p < 8832; ++p) {
    const unsigned grey = remap[uint8_t(p * 7) % 4];
    expected[p / 4] = uint8_t(expected[p / 4] | (grey << (6 - 2 * (p % 4))));
  }
  EXPECT_EQ(zaftest::read_file(dir.file("clip.ZAF")), expected);
}

TEST(Kom2zafRun, UsageText) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{}, ""},
      {{"-"}, ""},
      {{"clip.KOM", "-x"}, ""},
      {{"clip.KOM", "-"}, ""},
      {{"-s5"}, "Start frame = 5\n"},
      {{"-h", "-k3"}, "Black LEVEL = 3\n"},
      {{"-s1", "-q", "-e2", "clip.KOM"}, "Start frame = 1\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    // The capture is there to be converted, so a missing output shows that a usage case ends
    // before any file is made.
    zaftest::write_file(dir.file("clip.KOM"), capture(1));
    const RunResult r = kom2zaf(dir, c.args);
    // The usage text goes to standard error, yet the exit status is 0, so a caller can't tell this
    // case from a conversion by the status alone.
    EXPECT_EQ(r.status, 0) << c.args.size();
    EXPECT_EQ(r.out, c.out) << c.args.size();
    EXPECT_EQ(r.err, kUsage) << c.args.size();
    EXPECT_FALSE(zaftest::file_exists(dir.file("clip.ZAF")));
  }
}

TEST(Kom2zafRun, InputNames) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string output;  // the output name, in the run's folder
    // The captures named clip and clip.KOM differ in their frame count, so the count shows which
    // file was opened: 3 means the bare name was tried before .KOM was added.
    int frames;          // frames of the capture that was used
  } cases[] = {
      {"last of two names", {"missing", "clip"}, "clip.ZAF", 3},
      {"name as given first", {"clip"}, "clip.ZAF", 3},
      {".KOM appended when the name fails", {"other"}, "other.ZAF", 2},
      {".KOM appended to an extension", {"take.1"}, "take.1.ZAF", 1},
      {"output lands here", {"sub/dir.x/deep"}, "deep.ZAF", 1},
      {"backslash ends a path element", {"a\\b.KOM"}, "b.ZAF", 1},
  };
  for (const Case& c : cases) {
    TempDir dir;
    zaftest::write_file(dir.file("clip"), capture(3));
    zaftest::write_file(dir.file("clip.KOM"), capture(4));
    zaftest::write_file(dir.file("other.KOM"), capture(2));
    zaftest::write_file(dir.file("take.1.KOM"), capture(1));
    // The folder is called dir.x so that the path has a dot outside the file name; the output must
    // still be deep.ZAF.
    ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.file("sub/dir.x").c_str(), 0755), 0);
    zaftest::write_file(dir.file("sub/dir.x/deep.KOM"), capture(1));
    // The backslash is an ordinary character in this file's name on disk. The input opens under
    // the full name, while the output name starts after the backslash.
    zaftest::write_file(dir.file("a\\b.KOM"), capture(1));
    const RunResult r = kom2zaf(dir, c.args);
    EXPECT_EQ(r.status, 0) << c.what;
    EXPECT_EQ(r.out, summary(c.output, c.frames, 14) + progress(0, c.frames - 1)) << c.what;
    EXPECT_EQ(zaftest::read_file(dir.file(c.output)), zaf3(uint16_t(c.frames), 14, 0, c.frames - 1))
        << c.what;
  }
}

TEST(Kom2zafRun, OnlyTheLastNameIsTried) {
  TempDir dir;
  zaftest::write_file(dir.file("clip.KOM"), capture(1));
  // The first name would have been found as clip.KOM, but the second replaces it, and a failure
  // there doesn't fall back to the first.
  const RunResult r = kom2zaf(dir, {"clip", "missing"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "file not found.\n");
  EXPECT_FALSE(zaftest::file_exists(dir.file("clip.ZAF")));
  EXPECT_FALSE(zaftest::file_exists(dir.file("missing.ZAF")));
}

TEST(Kom2zafRun, LongNamesAreKeptWhole) {
  TempDir dir;
  // With the extension the name is 204 characters, within the 255-byte limit common to file
  // systems, so any shortening would come from the program.
  const std::string stem(200, 'n');
  zaftest::write_file(dir.file(stem + ".KOM"), capture(1));
  const RunResult r = kom2zaf(dir, {stem});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, summary(stem + ".ZAF", 1, 14) + progress(0, 0));
  EXPECT_EQ(zaftest::read_file(dir.file(stem + ".ZAF")), zaf3(1, 14, 0, 0));
}

TEST(Kom2zafRun, CaptureCutInsideAFrame) {
  TempDir dir;
  Bytes kom = capture(12, 6);
  kom.resize(kom.size() - 6 * 560 - kKomFrame / 2);  // no sound; frame 5 half there
  zaftest::write_file(dir.file("clip.KOM"), kom);
  const RunResult r = kom2zaf(dir, {"clip.KOM"});
  EXPECT_EQ(r.status, 1);
  // Progress reaches index 5 because its line is printed before the frame is found short, while
  // the output ends with frame 4.
  EXPECT_EQ(r.out, summary("clip.ZAF", 12, 14) + progress(0, 5));
  EXPECT_EQ(r.err, "input file too short.\n");
  EXPECT_EQ(zaftest::read_file(dir.file("clip.ZAF")), zaf3(12, 14, 0, 4));
}

TEST(Kom2zafRun, MessagesComeAfterTheLinesBeforeThemOnOneConsole) {
  // Standard output and standard error into one pipe: every line printed before a message
  // shows before it.
  TempDir dir;
  Bytes kom = capture(12, 6);
  kom.resize(kom.size() - 6 * 560 - kKomFrame / 2);  // frame 5 half there
  zaftest::write_file(dir.file("clip.KOM"), kom);
  zaftest::write_file(dir.file("bad"), zaftest::bytes_of("KOM4\x1a"));
  struct Case {
    std::vector<std::string> args;
    std::string shown;
    int status;
  } cases[] = {
      {{"-s5"}, "Start frame = 5\n" + kUsage, 0},
      {{"-k3", "-s2", "-e0", "clip"},
       "Black LEVEL = 3\nStart frame = 2\nend frame = 0\n" + kBadBounds, 1},
      {{"-w2", "bad"}, "White LEVEL = 2\n" + kNotKom3, 1},
      {{"clip"}, summary("clip.ZAF", 12, 14) + progress(0, 5) + "input file too short.\n", 1},
  };
  for (const Case& c : cases) {
    // Standard output into a pipe is normally buffered in full and standard error isn't, so the
    // lines must be flushed before a message is written, or the message would come first.
    const RunResult r = zaftest::run_program_merged("kom2zaf", c.args, dir.path());
    EXPECT_EQ(r.status, c.status) << c.args[0];
    EXPECT_EQ(r.out, c.shown) << c.args[0];
  }
}

TEST(Kom2zafRun, HeaderFaultsLeaveAnEmptyOutput) {
  struct Case {
    const char* what;
    Bytes kom;
    std::string err;
  } cases[] = {
      {"lower-case magic", {'k', 'o', 'm', '3', 0x1A, 0, 1, 2, 0x30, 4, 0}, kNotKom3},
      {"version 4", {'K', 'O', 'M', '4', 0x1A, 0, 1, 2, 0x30, 4, 0}, kNotKom3},
      {"three bytes", {'K', 'O', 'M'}, kNotKom3},
      {"no end-of-text mark", {'K', 'O', 'M', '3', 'x', 'y'}, "KOM header is cut short.\n"},
      {"cut in the block size", {'K', 'O', 'M', '3', 0x1A, 0, 1, 2}, "KOM header is cut short.\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    zaftest::write_file(dir.file("clip.KOM"), c.kom);
    const RunResult r = kom2zaf(dir, {"-s0", "clip"});
    EXPECT_EQ(r.status, 1) << c.what;
    // Options are echoed while the command line is read, so the line appears even though the
    // header is then refused. No summary follows, as that needs a complete header.
    EXPECT_EQ(r.out, "Start frame = 0\n") << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
    EXPECT_TRUE(zaftest::file_exists(dir.file("clip.ZAF"))) << c.what;
    EXPECT_TRUE(zaftest::read_file(dir.file("clip.ZAF")).empty()) << c.what;
  }
}

TEST(Kom2zafRun, FrameRateInHeaderAndSummary) {
  struct Case {
    uint8_t rate_code;
    uint16_t block_size;
    int rate;
    // The printed rate and the stored one differ when the rate exceeds a byte: 7800 is 0x1E78, and
    // 0x78 is what the header gets.
    uint8_t rate_byte;
  } cases[] = {
      {4, 560, 14, 14}, {4, 1040, 8, 8}, {3, 650, 8, 8},    {2, 390, 10, 10},
      {0, 560, 0, 0},   {1, 560, 0, 0},  {5, 560, 0, 0},    {4, 0, 0, 0},
      {4, 16384, 0, 0}, {4, 1, 7800, 0x78},
  };
  for (const Case& c : cases) {
    TempDir dir;
    // With a count of 0 and no frames the output is the header alone, and the console shows the
    // summary with no progress after it.
    zaftest::write_file(dir.file("clip.KOM"), capture(0, 0, c.rate_code, c.block_size));
    const RunResult r = kom2zaf(dir, {"clip"});
    EXPECT_EQ(r.status, 0) << int(c.rate_code) << " " << c.block_size;
    EXPECT_EQ(r.out, summary("clip.ZAF", 0, c.rate)) << int(c.rate_code) << " " << c.block_size;
    EXPECT_EQ(zaftest::read_file(dir.file("clip.ZAF")), zaftest::make_zaf3(0, c.rate_byte, {}));
  }
}

TEST(Kom2zafRun, UnusableGreySettingsAreRefusedFirst) {
  struct Case {
    std::vector<std::string> args;
    // The name missing has no file behind it, yet the settings message is expected, so the
    // settings are judged before the input is looked for. In the second case blue keeps its
    // default 16, and 32760 + 32760 + 16 = 65536 wraps to 0.
    std::string out, err;
  } cases[] = {
      {{"-g0", "-r0", "-b0", "clip"}, "Green LEVEL = 0\nRed   LEVEL = 0\nBlue  LEVEL = 0\n",
       "weight sum (-g + -r + -b) is 0.\n"},
      {{"-g32760", "-r32760", "missing"}, "Green LEVEL = 32760\nRed   LEVEL = 32760\n",
       "weight sum (-g + -r + -b) is 0.\n"},
      {{"-k8", "-w8", "missing"}, "Black LEVEL = 8\nWhite LEVEL = 8\n",
       "black level + white level (-k + -w) is 16.\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    zaftest::write_file(dir.file("clip.KOM"), capture(1));
    const RunResult r = kom2zaf(dir, c.args);
    EXPECT_EQ(r.status, 1) << c.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    // Unlike a header or bounds failure, this refusal comes before the output is opened, so not
    // even an empty file is left.
    EXPECT_FALSE(zaftest::file_exists(dir.file("clip.ZAF")));
  }
}

TEST(Kom2zafRun, CountsPastThirtyTwoThousandSevenHundredSixtySevenAreRefused) {
  TempDir dir;
  // One frame is really there, so the refusal comes from the count in the header and not from
  // missing data.
  zaftest::write_file(dir.file("clip.KOM"), capture(40000, 1));
  const RunResult r = kom2zaf(dir, {"clip"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "frame count is out of range (0..32767).\n");
  EXPECT_TRUE(zaftest::file_exists(dir.file("clip.ZAF")));
  EXPECT_TRUE(zaftest::read_file(dir.file("clip.ZAF")).empty());
}

TEST(Kom2zafRun, InputIsNeverItsOwnOutput) {
  TempDir dir;
  const Bytes kom = capture(2);
  // The capture is stored under the very name its output would get.
  zaftest::write_file(dir.file("clip.ZAF"), kom);
  const RunResult r = kom2zaf(dir, {"clip.ZAF"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "Input and output are the same file.\n");
  // Opening the output for writing would empty the file, so the two have to be compared before
  // that. Finding the capture unchanged proves the order.
  EXPECT_EQ(zaftest::read_file(dir.file("clip.ZAF")), kom);

  // The same name elsewhere is another file.
  ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0755), 0);
  zaftest::write_file(dir.file("sub/clip.ZAF"), kom);
  // The output goes to the working folder and not beside the input, so it replaces the first
  // clip.ZAF and leaves the one in sub alone.
  const RunResult other = kom2zaf(dir, {"sub/clip.ZAF"});
  EXPECT_EQ(other.status, 0);
  EXPECT_EQ(zaftest::read_file(dir.file("clip.ZAF")), zaf3(2, 14, 0, 1));
}

TEST(Kom2zafRun, OutputThatCannotBeMade) {
  TempDir dir;
  zaftest::write_file(dir.file("clip.KOM"), capture(1));
  ASSERT_EQ(mkdir(dir.file("clip.ZAF").c_str(), 0755), 0);  // a folder in the way
  const RunResult r = kom2zaf(dir, {"clip"});
  EXPECT_EQ(r.status, 1);
  // The summary must not be printed before the output is open, so a failed open leaves standard
  // output empty.
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "Output file open error.\n");
}

TEST(Kom2zafRun, WriteFailuresAreReported) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  // Many frames, and the header alone: a full disk is reported either way, whether at a
  // frame write or only when the output is closed.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"clip"}, std::vector<std::string>{"-s100", "clip"}}) {
    TempDir dir;
    zaftest::write_file(dir.file("clip.KOM"), capture(8));
    // Writes to this device fail with a full-disk error, and the link makes the program open it
    // under its usual output name.
    ASSERT_EQ(symlink("/dev/full", dir.file("clip.ZAF").c_str()), 0);
    // With -s100 all eight frames are skipped and 9 header bytes are written. So few bytes
    // normally stay in the stream's buffer, and the error shows up when the stream is closed, so
    // the result of the close has to be checked too.
    const RunResult r = kom2zaf(dir, args);
    EXPECT_EQ(r.status, 1) << args[0];
    EXPECT_EQ(r.err, "file write error.\n") << args[0];
  }
}

}  // namespace
