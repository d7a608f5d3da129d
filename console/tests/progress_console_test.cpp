// The converters' progress counter reaches a terminal at once and waits in the buffer
// elsewhere.
#include "console/progress_console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

// Whether the reading end has bytes within timeout_ms; a flushed write to a pipe is there at
// once, one to a terminal may take a moment to pass the line discipline.
bool readable(int fd, int timeout_ms) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, timeout_ms) == 1;
}

std::string read_some(int fd) {
  char buf[64];
  const ssize_t n = read(fd, buf, sizeof buf);
  return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

TEST(ProgressConsole, ATerminalSeesEachCounterAtOnce) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  std::FILE* console = fdopen(slave, "w");
  ASSERT_NE(console, nullptr);
  std::setvbuf(console, nullptr, _IOFBF, 4096);  // as buffered as a file, yet a terminal
  const zaf::ProgressConsole progress(console);
  std::fputs("7\r", console);
  progress.counter_shown();
  ASSERT_TRUE(readable(master, 5000));
  EXPECT_EQ(read_some(master), "7\r");
  std::fclose(console);
  close(master);
}

TEST(ProgressConsole, APipeGetsTheSameBytesWithTheBuffer) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  std::FILE* console = fdopen(ends[1], "w");
  ASSERT_NE(console, nullptr);
  const zaf::ProgressConsole progress(console);
  for (int i = 0; i < 3; ++i) {
    std::fprintf(console, "%d\r", i);
    progress.counter_shown();
  }
  EXPECT_FALSE(readable(ends[0], 0));  // nothing yet: no write per counter
  std::fflush(console);
  ASSERT_TRUE(readable(ends[0], 0));
  EXPECT_EQ(read_some(ends[0]), "0\r1\r2\r");
  std::fclose(console);
  close(ends[0]);
}

}  // namespace
