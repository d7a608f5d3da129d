// The tools' error reports: the usage hint and the fatal report with its exit status.
#include "cli/report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/streams.h"

namespace {

TEST(Report, UsageErrorNamesTheToolAndItsHelp) {
  std::FILE* stream = zaftest::stream_of({});
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(zaf::cli::usage_error(stream, "komgen", "option '-n' needs a value"), 1);
  const zaftest::Bytes written = zaftest::contents_of(stream);
  std::fclose(stream);
  EXPECT_EQ(std::string(written.begin(), written.end()),
            "komgen: option '-n' needs a value\nTry 'komgen --help'.\n");
}

// A note is read back from the tool that wrote it, and from no other line.
TEST(Report, NoteLinesReadBack) {
  const std::string line = zaf::cli::note_line("kommake", "a.mp4: 24 fps made at 23.01 fps");
  EXPECT_EQ(line, "kommake: note: a.mp4: 24 fps made at 23.01 fps");
  std::string text;
  ASSERT_TRUE(zaf::cli::read_note_line(line, "kommake", text));
  EXPECT_EQ(text, "a.mp4: 24 fps made at 23.01 fps");
  for (const char* other : {"zafmake: note: a.mp4: x", "kommake: warning: a.mp4: x", "kommake: a.mp4: x",
                            "note: a.mp4: x", "kommake:note: x"})
    EXPECT_FALSE(zaf::cli::read_note_line(other, "kommake", text)) << other;
}

TEST(ReportDeathTest, FailExitsWithStatusOne) {
  EXPECT_EXIT(zaf::cli::fail("zafplay", "clip: cannot open the clip"),
              testing::ExitedWithCode(1), "^zafplay: clip: cannot open the clip\n$");
}

}  // namespace
