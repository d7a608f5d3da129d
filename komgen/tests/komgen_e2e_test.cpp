// komgen run as a user runs it: the capture it writes, its summary line, help and errors.
#include <gtest/gtest.h>

#include "formats/kom.h"
#include "komgen/capture.h"
#include "komgen/command_line.h"
#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

namespace {

using zaftest::run_program;
using zaftest::TempDir;

// These tests run the built program in a fresh temporary directory, which is also its working
// directory, so relative output names land there and vanish with it. Each run is judged by its
// exit status and the exact text on both output streams, then by the files it left or did not
// leave.
TEST(KomgenRun, WritesTheDefaultCapture) {
  TempDir dir;
  const zaftest::RunResult r = run_program("komgen", {}, dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "sample.kom: 60 frames, 520 sound bytes per frame at 15600 Hz (15 frames per "
            "second)\n");
  const zaftest::Bytes b = zaftest::read_file(dir.file("sample.kom"));
  // Four bytes of magic, the header text and seven bytes of counts come first; each frame then
  // adds 384 palette bytes and 92 * 96 = 8832 pixel bytes, 9216 together, plus its 520 bytes of
  // sound.
  EXPECT_EQ(b.size(), 4 + komgen::kHeaderText.size() + 7 + 60 * (9216 + 520));

  // Run again: the same bytes.
  ASSERT_EQ(run_program("komgen", {"-o", "again.kom"}, dir.path()).status, 0);
  EXPECT_EQ(zaftest::read_file(dir.file("again.kom")), b);
}

TEST(KomgenRun, OptionsShowInTheSummary) {
  TempDir dir;
  const zaftest::RunResult r =
      run_program("komgen", {"--frames=8", "--rate-code=3", "--block-size=650", "x.kom"},
                  dir.path());
  EXPECT_EQ(r.status, 0);
  // The frame rate is a rounded figure: (650 + 10400) / 1300 is 8.5 and the whole-number division
  // drops the half.
  EXPECT_EQ(r.out,
            "x.kom: 8 frames, 650 sound bytes per frame at 10400 Hz (8 frames per second)\n");
  EXPECT_EQ(zaftest::read_file(dir.file("x.kom")).size(),
            4 + komgen::kHeaderText.size() + 7 + 8 * (9216 + 650));
}

TEST(KomgenRun, HelpAndErrors) {
  TempDir dir;
  for (const char* h : {"-h", "--help"}) {
    const zaftest::RunResult r = run_program("komgen", {h}, dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, komgen::help_text());
    EXPECT_EQ(r.err, "");
  }
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // Mistakes on the command line end with the hint to try --help; failures of the output file do
  // not. /dev/full can be opened but refuses the data, so it reaches the write error and not the
  // "cannot create" one.
  const Case cases[] = {
      {{"--frames=abc"},
       "komgen: --frames: 'abc' is not a number from 1 to 32767\nTry 'komgen --help'.\n"},
      {{"-b", "5"},
       "komgen: a block size of 5 at 15600 Hz makes 1560 frames per second; use 31 to 15600\n"
       "Try 'komgen --help'.\n"},
      {{"no/such/folder/x.kom"},
       "komgen: no/such/folder/x.kom: cannot create: No such file or directory\n"},
      {{"/dev/full"}, "komgen: /dev/full: write error\n"},
  };
  for (const Case& c : cases) {
    const zaftest::RunResult r = run_program("komgen", c.args, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
  }
  // The first two failing runs and both help runs name no output, so a capture written too early
  // would show up under the default name.
  EXPECT_FALSE(zaftest::file_exists(dir.file("sample.kom")));
}

TEST(KomgenRun, OneFrameAndTheVersion) {
  TempDir dir;
  const zaftest::RunResult one = run_program("komgen", {"-n1", "one.kom"}, dir.path());
  EXPECT_EQ(one.status, 0);
  EXPECT_EQ(one.out,
            "one.kom: 1 frame, 520 sound bytes per frame at 15600 Hz (15 frames per second)\n");
  const zaftest::RunResult v = run_program("komgen", {"--version"}, dir.path());
  EXPECT_EQ(v.status, 0);
  // Searching backwards from position 0 can match only at the very start, so this tests the prefix
  // and leaves the version number open.
  EXPECT_EQ(v.out.rfind("komgen (zaftools) ", 0), 0u) << v.out;
  EXPECT_FALSE(zaftest::file_exists(dir.file("sample.kom")));
}

// To standard output (by "-" or a device name) the capture is the whole of standard output,
// byte for byte, and the summary goes to standard error.
TEST(KomgenRun, StandardOutputTakesTheCaptureAndTheSummaryGoesToStandardError) {
  TempDir dir;
  ASSERT_EQ(run_program("komgen", {"-n3", "file.kom"}, dir.path()).status, 0);
  const zaftest::Bytes expected = zaftest::read_file(dir.file("file.kom"));
  const std::string komgen = zaftest::bin_dir() + "/komgen";
  for (const char* target : {"-", "/dev/stdout"}) {
    SCOPED_TRACE(target);
    int status = -1;
    // The order of the redirections matters: 2>&1 first sends standard error into the pipe, then
    // >piped.kom moves standard output alone to the file. The other way round the summary would
    // end up inside the capture and err would be empty.
    const std::string err = zaftest::shell_output(
        "cd '" + dir.path() + "' && '" + komgen + "' -n3 -o " + target +
            " 2>&1 >piped.kom | cat",
        &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(zaftest::read_file(dir.file("piped.kom")), expected);
    EXPECT_EQ(err, std::string(target) +
                       ": 3 frames, 520 sound bytes per frame at 15600 Hz (15 frames per "
                       "second)\n");
  }
  // The name "-" must select standard output and not create a file called that.
  EXPECT_FALSE(zaftest::file_exists(dir.file("-")));
}

}  // namespace
