// komgen run as a user runs it: the capture it writes, its summary line, help and errors.
#include <gtest/gtest.h>

#include "formats/kom.h"
#include "komgen/capture.h"
#include "komgen/command_line.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

namespace {

using zaftest::run_program;
using zaftest::TempDir;

TEST(KomgenRun, WritesTheDefaultCapture) {
  TempDir dir;
  const zaftest::RunResult r = run_program("komgen", {}, dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "sample.kom: 60 frames, 520 sound bytes per frame at 15600 Hz (15 frames per "
            "second)\n");
  const zaftest::Bytes b = zaftest::read_file(dir.file("sample.kom"));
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
    EXPECT_EQ(r.out, komgen::kHelpText);
    EXPECT_EQ(r.err, "");
  }
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"--frames=abc"},
       "komgen: --frames: 'abc' is not a number from 1 to 32767\nTry 'komgen --help'.\n"},
      {{"-b", "5"},
       "komgen: a block size of 5 at 15600 Hz makes 1560 frames per second; use 31 to 15600\n"
       "Try 'komgen --help'.\n"},
      {{"no/such/folder/x.kom"},
       "komgen: no/such/folder/x.kom: cannot create (No such file or directory)\n"},
      {{"/dev/full"}, "komgen: /dev/full: write error\n"},
  };
  for (const Case& c : cases) {
    const zaftest::RunResult r = run_program("komgen", c.args, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
  }
  EXPECT_FALSE(zaftest::file_exists(dir.file("sample.kom")));
}

}  // namespace
