// Running one program: its output and counters captured, and nothing of zafmake's own
// open files reaching it (with jobs in parallel, another input's files are open at the time).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "zafmake/runner.h"

namespace {

TEST(ZafmakeRunner, OutputCountersAndStatus) {
  std::vector<std::pair<long, long>> counters;
  const zafmake::ToolRun r = zafmake::run_tool(
      "/bin/sh",
      {"-c", "printf '1\\r2\\r3\\r'; echo done; printf '4/9\\r9/9\\r6/\\r'; "
             "echo 'bad input' >&2; echo 'at 7/9' >&2; exit 3"},
      "/", [&](long n, long total) { counters.emplace_back(n, total); });
  ASSERT_TRUE(r.started) << r.start_error;
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, "1\r2\r3\rdone\n4/9\r9/9\r6/\r");
  EXPECT_EQ(r.err, "bad input\nat 7/9\n");
  // Counters with the total they state; one without its total is none.
  EXPECT_EQ(counters, (std::vector<std::pair<long, long>>{{1, 0}, {2, 0}, {3, 0}, {4, 9}, {9, 9}}));
  EXPECT_EQ(zafmake::last_message(r.out), "done");
  EXPECT_EQ(zafmake::message_lines(r.err), (std::vector<std::string>{"bad input", "at 7/9"}));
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
