// The new tools stopped by a signal in the middle of writing: nothing is left, not even a
// hidden temporary file, and the tool ends by that signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

namespace {

namespace fs = std::filesystem;

constexpr int kBoundMs = 30000;  // a generous bound for what happens at once

bool has_hidden_file(const std::string& folder) {
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().front() == '.') return true;
  return false;
}

bool wait_for_hidden_file(const std::string& folder, zaftest::Child& child) {
  for (int waited = 0; waited < kBoundMs; waited += 1) {
    if (has_hidden_file(folder)) return true;
    if (!zaftest::child_running(child)) return false;
    zaftest::sleep_ms(1);
  }
  return false;
}

// Writes bytes into a FIFO once its reader, the child, has it open; false when the child
// ends first.
bool feed_fifo(const std::string& fifo, const zaftest::Bytes& bytes, zaftest::Child& child) {
  int fd = -1;
  for (int waited = 0; fd < 0 && waited < kBoundMs; waited += 1) {
    fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && (errno != ENXIO || !zaftest::child_running(child))) return false;
    if (fd < 0) zaftest::sleep_ms(1);
  }
  if (fd < 0) return false;
  fcntl(fd, F_SETFL, 0);  // the rest as the reader takes it
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += size_t(n);
  }
  close(fd);
  return done == bytes.size();
}

zaftest::Child start(const std::string& program, const std::vector<std::string>& args,
                     const zaftest::TempDir& dir, const std::string& logs) {
  zaftest::ChildSetup setup;
  setup.path = zaftest::bin_dir() + "/" + program;
  setup.args = args;
  setup.cwd = dir.path();
  return zaftest::start_child(setup, logs + "/out.txt", logs + "/err.txt");
}

// kommake waits on a media FIFO nobody writes, its temporary capture already open.
TEST(ToolsStop, KommakeLeavesNoPartialCapture) {
  if (!zaftest::file_exists(zaftest::bin_dir() + "/kommake"))
    GTEST_SKIP() << "kommake is not built";
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    zaftest::TempDir dir, logs;
    ASSERT_EQ(mkfifo(dir.file("movie.mp4").c_str(), 0600), 0);
    zaftest::Child child = start("kommake", {"movie.mp4", "out.kom"}, dir, logs.path());
    ASSERT_TRUE(wait_for_hidden_file(dir.path(), child));
    kill(child.pid, signal_number);
    const zaftest::ChildResult r = zaftest::wait_child(child, kBoundMs);
    EXPECT_EQ(r.status, 128 + signal_number) << r.err;
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path()))
      names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"movie.mp4"});
  }
}

// A stop signal kommake was started with ignored (nohup's SIGHUP, SIGINT for a command a
// script puts in the background) stays ignored: the capture is finished. The signal comes
// while kommake waits on its media FIFO, the movie is written into it after.
TEST(ToolsStop, KommakeKeepsAnIgnoredStopSignalIgnored) {
  const std::string maker = zaftest::bin_dir() + "/../tests/make_synthetic_media";
  if (!zaftest::file_exists(zaftest::bin_dir() + "/kommake") || !zaftest::file_exists(maker))
    GTEST_SKIP() << "kommake (or the test movie maker) is not built";
  zaftest::TempDir movies;
  int status = -1;
  zaftest::shell_output("'" + maker + "' --seconds=1 '" + movies.file("movie.mkv") + "'", &status);
  ASSERT_EQ(status, 0);
  const zaftest::Bytes movie = zaftest::read_file(movies.file("movie.mkv"));
  for (const auto& [signal_number, name] : {std::pair{SIGINT, "INT"}, std::pair{SIGHUP, "HUP"}}) {
    SCOPED_TRACE(name);
    zaftest::TempDir dir, logs;
    ASSERT_EQ(mkfifo(dir.file("movie.mkv").c_str(), 0600), 0);
    zaftest::ChildSetup setup;
    setup.path = "/bin/sh";
    setup.args = {"-c", std::string("trap '' ") + name + "; exec '" + zaftest::bin_dir() +
                            "/kommake' movie.mkv out.kom"};
    setup.cwd = dir.path();
    zaftest::Child child = zaftest::start_child(setup, logs.file("out.txt"), logs.file("err.txt"));
    ASSERT_TRUE(wait_for_hidden_file(dir.path(), child));
    kill(child.pid, signal_number);
    EXPECT_TRUE(feed_fifo(dir.file("movie.mkv"), movie, child));
    const zaftest::ChildResult r = zaftest::wait_child(child, kBoundMs);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(zaftest::read_file(dir.file("out.kom")).empty());
    EXPECT_FALSE(has_hidden_file(dir.path()));
  }
}

// komgen writing its longest capture (some hundred megabytes) when the signal comes.
TEST(ToolsStop, KomgenLeavesNoPartialCapture) {
  zaftest::TempDir dir, logs;
  zaftest::Child child = start("komgen", {"-n", "32767", "-o", "big.kom"}, dir, logs.path());
  ASSERT_TRUE(wait_for_hidden_file(dir.path(), child) || !zaftest::child_running(child));
  kill(child.pid, SIGTERM);
  const zaftest::ChildResult r = zaftest::wait_child(child, kBoundMs);
  if (r.status == 0) GTEST_SKIP() << "komgen finished before the signal came";
  EXPECT_EQ(r.status, 128 + SIGTERM) << r.err;
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

// zafplay exporting a long capture's frames, one PNG after another.
TEST(ToolsStop, ZafplayLeavesNoPartialFrame) {
  if (!zaftest::file_exists(zaftest::bin_dir() + "/zafplay"))
    GTEST_SKIP() << "zafplay is not built";
  zaftest::TempDir dir, logs;
  ASSERT_EQ(zaftest::run_program("komgen", {"-n", "8000", "-o", "long.kom"}, dir.path()).status, 0);
  fs::create_directory(dir.file("fr"));
  zaftest::Child child = start("zafplay", {"--frames-dir=fr", "long.kom"}, dir, logs.path());
  ASSERT_TRUE(wait_for_hidden_file(dir.file("fr"), child) || !zaftest::child_running(child));
  kill(child.pid, SIGINT);
  const zaftest::ChildResult r = zaftest::wait_child(child, kBoundMs);
  if (r.status == 0) GTEST_SKIP() << "zafplay finished before the signal came";
  EXPECT_EQ(r.status, 128 + SIGINT) << r.err;
  EXPECT_FALSE(has_hidden_file(dir.file("fr")));
}

}  // namespace
