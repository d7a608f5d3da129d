// Outputs that appear under their final name only when complete.
#include "cli/output_file.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/support/failing_stream.h"
#include "tests/support/files.h"

namespace {

int entries_in(const std::string& folder) {
  int count = 0;
  DIR* dir = opendir(folder.c_str());
  while (dirent* entry = readdir(dir))
    if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..") ++count;
  closedir(dir);
  return count;
}

TEST(OutputFile, CommitReplacesTheFinalNameWithTheWholeFile) {
  zaftest::TempDir dir;
  const std::string name = dir.file("out.bin");
  zaftest::write_file(name, zaftest::bytes_of("old"));
  zaf::cli::OutputFile out;
  std::string error;
  ASSERT_TRUE(out.open(name, error)) << error;
  std::fputs("new data", out.stream());
  EXPECT_EQ(zaftest::read_file(name), zaftest::bytes_of("old"));  // untouched until commit
  ASSERT_TRUE(out.commit(error)) << error;
  EXPECT_EQ(zaftest::read_file(name), zaftest::bytes_of("new data"));
  EXPECT_EQ(entries_in(dir.path()), 1);
}

TEST(OutputFile, WithoutCommitNothingIsLeft) {
  zaftest::TempDir dir;
  {
    zaf::cli::OutputFile out;
    std::string error;
    ASSERT_TRUE(out.open(dir.file("out.bin"), error)) << error;
    std::fputs("partial", out.stream());
  }
  EXPECT_EQ(entries_in(dir.path()), 0);
}

// Outputs opened in several threads at once (zafmake's jobs) keep the process's umask and
// each get the usual rights of a new file.
TEST(OutputFile, OpenedInParallelTheUsualRights) {
  zaftest::TempDir dir;
  const mode_t mask = umask(022);
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t)
    threads.emplace_back([&dir, t] {
      for (int i = 0; i < 1000; ++i) {
        zaf::cli::OutputFile out;
        std::string error;
        if (out.open(dir.file("out" + std::to_string(t)), error)) out.commit(error);
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(umask(mask), mode_t(022));
  for (int t = 0; t < 6; ++t) {
    struct stat st {};
    ASSERT_EQ(stat(dir.file("out" + std::to_string(t)).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u) << t;
  }
}

TEST(OutputFile, AFolderThatCannotBeWrittenIsReported) {
  zaf::cli::OutputFile out;
  std::string error;
  EXPECT_FALSE(out.open("/nonexistent-folder/out.bin", error));
  EXPECT_EQ(error, "cannot create: No such file or directory");
}

TEST(OutputFile, AFolderIsRefusedBeforeAnythingIsWritten) {
  zaftest::TempDir dir;
  zaf::cli::OutputFile out;
  std::string error;
  EXPECT_FALSE(out.open(dir.path(), error));
  EXPECT_EQ(error, "cannot create: Is a directory");
}

TEST(OutputFile, DashIsStandardOutput) {
  zaf::cli::OutputFile out;
  std::string error;
  ASSERT_TRUE(out.open("-", error));
  EXPECT_TRUE(out.is_stdout());
  EXPECT_EQ(out.stream(), stdout);
  EXPECT_TRUE(out.commit(error));
}

TEST(OutputFile, DevicesAreWrittenDirectly) {
  std::string error;
  {
    zaf::cli::OutputFile out;
    ASSERT_TRUE(out.open("/dev/null", error)) << error;
    EXPECT_TRUE(out.is_stream());
    EXPECT_FALSE(out.is_stdout());
    std::fputs("gone", out.stream());
    EXPECT_TRUE(out.commit(error)) << error;
  }
  zaf::cli::OutputFile full;
  ASSERT_TRUE(full.open("/dev/full", error)) << error;
  std::fputs("no room", full.stream());
  EXPECT_FALSE(full.commit(error));
  EXPECT_EQ(error, "write error: No space left on device");

  zaftest::TempDir dir;
  zaf::cli::OutputFile file;
  ASSERT_TRUE(file.open(dir.file("plain"), error));
  EXPECT_FALSE(file.is_stream());
}

// A disk that fails under the output: a write that fails and then recovers (the error flag
// alone remembers it), or a close that fails. The final name keeps its old contents and no
// temporary file stays.
TEST(OutputFile, AFailingDiskPublishesNothingAndLeavesNothing) {
  struct Case {
    const char* what;
    zaftest::StreamFaults faults;
  };
  const Case cases[] = {
      {"a write fails, later ones succeed", {.failing_write = 1}},
      {"the close fails", {.close_fails = true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zaftest::TempDir dir;
    const std::string name = dir.file("out.bin");
    zaftest::write_file(name, zaftest::bytes_of("old"));
    zaf::cli::OutputFile out(
        [&c](int fd) { return zaftest::open_failing_stream(fd, c.faults); });
    std::string error;
    ASSERT_TRUE(out.open(name, error)) << error;
    std::fputs("first part", out.stream());
    std::fflush(out.stream());
    std::fputs("second part", out.stream());
    EXPECT_FALSE(out.commit(error));
    EXPECT_EQ(error, "write error: Input/output error");
    EXPECT_EQ(zaftest::read_file(name), zaftest::bytes_of("old"));
    EXPECT_EQ(entries_in(dir.path()), 1);
  }
}

}  // namespace

namespace {

using zaf::cli::Replace;

// A file that appears under the final name while the output is made (another run's,
// another input's) stays; so does an input of the run, even when any file may go.
TEST(OutputFile, PublishingReplacesOnlyWhatTheRuleAllows) {
  struct Case {
    const char* what;
    Replace rule;
    bool there_at_open, replaced_meanwhile, is_input;
    std::string error;  // "" when published
  };
  const std::string appeared = "appeared while this was being made; not replaced";
  const Case cases[] = {
      {"nothing there", Replace::what_was_there, false, false, false, ""},
      {"one appeared meanwhile", Replace::what_was_there, false, true, false, appeared},
      {"... and with never", Replace::never, false, true, false, appeared},
      {"... and with any", Replace::any, false, true, false, ""},
      {"the one there at open", Replace::what_was_there, true, false, false, ""},
      {"another in its place since", Replace::what_was_there, true, true, false, appeared},
      {"the one there at open, with never", Replace::never, true, false, false, appeared},
      {"an input, with any", Replace::any, true, false, true,
       "is an input of the run; not replaced"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zaftest::TempDir dir;
    const std::string name = dir.file("out.bin");
    if (c.there_at_open) zaftest::write_file(name, zaftest::bytes_of("old"));
    zaf::cli::OutputFile out;
    out.set_replace(c.rule);
    if (c.is_input) {
      zaf::cli::FileKey key;
      std::string reason;
      ASSERT_TRUE(zaf::cli::file_key(name, key, reason));
      out.protect({key});
    }
    std::string error;
    ASSERT_TRUE(out.open(name, error)) << error;
    std::fputs("new", out.stream());
    if (c.replaced_meanwhile) {  // a new file (made while the old one lives: another inode)
      zaftest::write_file(name + ".theirs", zaftest::bytes_of("theirs"));
      std::rename((name + ".theirs").c_str(), name.c_str());
    }
    const bool published = out.commit(error);
    EXPECT_EQ(published, c.error.empty());
    EXPECT_EQ(published ? "" : error, c.error);
    const char* expected = published ? "new" : c.replaced_meanwhile ? "theirs" : "old";
    EXPECT_EQ(zaftest::read_file(name), zaftest::bytes_of(expected));
    EXPECT_EQ(entries_in(dir.path()), 1);
  }
}

// Two writers of one new name at once: both finish, exactly one publishes, the other says
// why, and the file on disk is the whole of the one that published.
TEST(OutputFile, TwoWritersOfOneNameNeverLoseOneSilently) {
  zaftest::TempDir dir;
  const std::string name = dir.file("clip.zaf");
  zaf::cli::OutputFile first, second;
  std::string error;
  ASSERT_TRUE(first.open(name, error));
  ASSERT_TRUE(second.open(name, error));
  std::fputs("first", first.stream());
  std::fputs("second", second.stream());
  EXPECT_TRUE(first.commit(error)) << error;
  EXPECT_FALSE(second.commit(error));
  EXPECT_EQ(zaftest::read_file(name), zaftest::bytes_of("first"));
  EXPECT_EQ(entries_in(dir.path()), 1);
}

}  // namespace
