// Running one program: its output and counters captured, and nothing of zafmake's own
// open files reaching it (with jobs in parallel, another input's files are open at the time).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "zafmake/runner.h"

namespace {

TEST(ZafmakeRunner, OutputCountersAndStatus) {
  std::vector<long> counters;
  const zafmake::ToolRun r = zafmake::run_tool(
      "/bin/sh", {"-c", "printf '1\\r2\\r3\\r'; echo done; echo 'bad input' >&2; exit 3"}, "/",
      [&](long n) { counters.push_back(n); });
  ASSERT_TRUE(r.started) << r.start_error;
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, "1\r2\r3\rdone\n");
  EXPECT_EQ(r.err, "bad input\n");
  EXPECT_EQ(counters, (std::vector<long>{1, 2, 3}));
  EXPECT_EQ(zafmake::last_message(r.out), "done");
}

TEST(ZafmakeRunner, OpenFilesStayBehind) {
  // A descriptor without close-on-exec, as a file opened with fopen in another thread has.
  const int fd = open("/dev/null", O_RDONLY);
  ASSERT_GE(fd, 3);
  const std::string probe = "[ -e /proc/$$/fd/" + std::to_string(fd) + " ] && echo open || echo closed";
  const zafmake::ToolRun r = zafmake::run_tool("/bin/sh", {"-c", probe}, "/", nullptr);
  close(fd);
  ASSERT_TRUE(r.started) << r.start_error;
  EXPECT_EQ(r.out, "closed\n");
  EXPECT_EQ(r.status, 0);
}

TEST(ZafmakeRunner, ProgramThatCannotStart) {
  const zafmake::ToolRun r = zafmake::run_tool("/nonexistent/tool", {}, "/", nullptr);
  EXPECT_FALSE(r.started);
  EXPECT_EQ(r.start_error, "No such file or directory");
}

}  // namespace
