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

TEST(ReportDeathTest, FailExitsWithStatusOne) {
  EXPECT_EXIT(zaf::cli::fail("zafplay", "clip: cannot open the clip"),
              testing::ExitedWithCode(1), "^zafplay: clip: cannot open the clip\n$");
}

}  // namespace
