// adpthin's command line: -C and -Z anywhere, files opened as their names are read.
#include "adpthin/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/sound_args_fixture.h"

using adpthin::ArgumentsStatus;
using zaftest::Bytes;
using zaftest::file_exists;
using zaftest::read_file;

namespace {

// One settings_ member serves a whole test, so a switch set by one read() would still be set at
// the next. The tests that loop over cases reset it and close the files before each read.
class AdpthinArguments : public zaftest::SoundArgsTest {
 protected:
  ArgumentsStatus read(const std::vector<std::string>& args) {
    return adpthin::read_arguments(argv_of(args), settings_, files_);
  }

  adpthin::Settings settings_;
};

// The first row shows the defaults: drift on, step-down off. A dash or a slash starts a switch and
// its case is ignored, so -c and /Cxyz both clear drift, while -z and /Z both set step_down.
TEST_F(AdpthinArguments, Letters) {
  struct Case {
    std::vector<std::string> args;
    bool drift, step_down;
  } cases[] = {
      {{"src", "dst"}, true, false},
      {{"-c", "src", "dst"}, false, false},
      {{"src", "/Cxyz", "dst"}, false, false},  // anything after the letter is ignored
      {{"src", "dst", "-z"}, true, true},
      {{"/Z", "src", "-C", "dst"}, false, true},
  };
  for (const Case& c : cases) {
    settings_ = {};
    close_files();
    ASSERT_EQ(read(c.args), ArgumentsStatus::ok) << c.args[0];
    EXPECT_EQ(settings_.drift, c.drift) << c.args[0];
    EXPECT_EQ(settings_.step_down, c.step_down) << c.args[0];
    EXPECT_NE(files_.source, nullptr);
    EXPECT_NE(files_.dest, nullptr);
  }
}

// Arguments take effect from left to right, so what is left behind shows how far reading got. With
// src -V2 dst the source is open when -V2 is refused and dst is never created; with src dst -4
// both names were already handled.
TEST_F(AdpthinArguments, FailuresAndWhatTheyLeaveBehind) {
  struct Case {
    std::vector<std::string> args;
    ArgumentsStatus status;
    bool source_open, dest_created;
  } cases[] = {
      {{}, ArgumentsStatus::usage, false, false},
      {{"src"}, ArgumentsStatus::usage, false, false},
      {{"src", "-C"}, ArgumentsStatus::usage, true, false},
      {{"src", "-V2", "dst"}, ArgumentsStatus::usage, true, false},
      {{"src", "dst", "-4"}, ArgumentsStatus::usage, true, true},
      {{"src", "dst", "/"}, ArgumentsStatus::usage, true, true},
      {{"-", "src", "dst"}, ArgumentsStatus::usage, false, false},
      {{"src", "dst", "third"}, ArgumentsStatus::too_many_names, true, true},
      {{"missing", "dst"}, ArgumentsStatus::source_open_error, false, false},
      {{"src", "nodir/x"}, ArgumentsStatus::dest_open_error, true, false},
      {{"src", "./src"}, ArgumentsStatus::same_file, true, false},
  };
  for (const Case& c : cases) {
    // A dst left by an earlier row would make file_exists true for a row that creates none. Its
    // absence is fine, since the result is ignored.
    std::remove("dst");
    settings_ = {};
    close_files();
    EXPECT_EQ(read(c.args), c.status) << c.args.size();
    EXPECT_EQ(files_.source != nullptr, c.source_open) << c.args.size();
    EXPECT_EQ(file_exists("dst"), c.dest_created) << c.args.size();
    if (c.dest_created) {
      EXPECT_TRUE(read_file("dst").empty());
    }
  }
  // Opening src for writing would have emptied it, so the ./src row has to be recognised as the
  // same file before the destination is opened.
  EXPECT_EQ(read_file("src"), (Bytes{1, 2, 3}));
}

}  // namespace
