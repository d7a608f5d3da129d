// Registered paths removed when a stop signal ends the process, which then ends by that
// signal; a process forked per case, so the handlers act for real.
#include "cli/cleanup.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "cli/output_file.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;

// Runs body in a child with the handlers installed; the signal that ended it (0: it exited).
template <typename Body>
int signal_ending(Body body) {
  const pid_t pid = fork();
  if (pid == 0) {
    zaf::cli::install_clean_up_handlers();
    body();
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

TEST(CleanUp, EachStopSignalRemovesTheRegisteredPathsAndEndsTheProcess) {
  for (int signal_number : zaf::cli::kStopSignals) {
    SCOPED_TRACE(signal_number);
    zaftest::TempDir dir;
    const std::string scratch = dir.file("scratch"), kept = dir.file("kept"),
                      forgotten = dir.file("forgotten");
    const int ended = signal_ending([&] {
      fs::create_directory(scratch);
      zaftest::write_file(scratch + "/a", zaftest::bytes_of("a"));
      zaftest::write_file(scratch + "/b", zaftest::bytes_of("b"));
      zaftest::write_file(kept, zaftest::bytes_of("k"));
      zaftest::write_file(forgotten, zaftest::bytes_of("f"));
      zaf::cli::remove_on_signal(scratch, true);
      zaf::cli::forget_on_signal(zaf::cli::remove_on_signal(forgotten));
      zaf::cli::OutputFile out;
      std::string error;
      if (!out.open(dir.file("out.bin"), error)) _exit(2);
      std::fputs("partial", out.stream());
      raise(signal_number);
    });
    EXPECT_EQ(ended, signal_number);
    EXPECT_FALSE(fs::exists(scratch));
    EXPECT_TRUE(fs::exists(kept));  // never registered
    EXPECT_TRUE(fs::exists(forgotten));
    int left = 0;
    for (const auto& entry : fs::directory_iterator(dir.path())) left += entry.exists();
    EXPECT_EQ(left, 2);  // no temporary output either
  }
}

// A signal held while a path is made and registered acts once both are done.
TEST(CleanUp, AHeldSignalActsAfterTheRegistration) {
  zaftest::TempDir dir;
  const std::string made = dir.file("made");
  const int ended = signal_ending([&] {
    const zaf::cli::HoldStopSignals hold;
    raise(SIGTERM);
    zaftest::write_file(made, zaftest::bytes_of("m"));
    zaf::cli::remove_on_signal(made);
  });
  EXPECT_EQ(ended, SIGTERM);
  EXPECT_FALSE(fs::exists(made));
}

}  // namespace
