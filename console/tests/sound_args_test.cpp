// The sound decoders' shared command line: options handed over in order, the files opened
// as their names are read, the statuses and their messages.
#include "console/sound_args.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/messages.h"
#include "tests/support/files.h"
#include "tests/support/sound_args_fixture.h"

using zaf::SoundArgsStatus;

namespace {

TEST(ProgramArguments, SkipTheProgramName) {
  char name[] = "prog", a[] = "a", b[] = "b";
  char* argv[] = {name, a, b, nullptr};
  const auto args = zaf::program_arguments(3, argv);
  ASSERT_EQ(args.size(), 2u);
  EXPECT_STREQ(args[0], "a");
  EXPECT_STREQ(args[1], "b");
  char* none[] = {nullptr};
  // An argc of 0 must not become a length of -1, and with argc 1 the entries after the program
  // name are ignored although argv has them.
  EXPECT_TRUE(zaf::program_arguments(0, none).empty());
  EXPECT_TRUE(zaf::program_arguments(1, argv).empty());
}

// Only the first character counts, so a lone dash or slash is an option too, while an empty string
// is a name.
TEST(IsOption, DashOrSlashFirst) {
  EXPECT_TRUE(zaf::is_option("-x"));
  EXPECT_TRUE(zaf::is_option("/x"));
  EXPECT_TRUE(zaf::is_option("-"));
  EXPECT_TRUE(zaf::is_option("/"));
  EXPECT_FALSE(zaf::is_option("x-"));
  EXPECT_FALSE(zaf::is_option(""));
  EXPECT_FALSE(zaf::is_option("./x"));
}

class SoundArgs : public zaftest::SoundArgsTest {
 protected:
  // Options "-k..." are known; every option seen is kept, with whether the source and the
  // destination were open by then.
  SoundArgsStatus read(const std::vector<std::string>& args) {
    seen_.clear();
    // The state of files_ is noted before the verdict, so a refused option is recorded too. arg[1]
    // can be read even for a lone "-", where it is the terminating zero and the option is refused.
    return zaf::read_sound_arguments(argv_of(args), files_, [this](const char* arg) {
      seen_.push_back(std::string(arg) + (files_.source ? "+s" : "") + (files_.dest ? "+d" : ""));
      return arg[1] == 'k';
    });
  }

  std::vector<std::string> seen_;
};

TEST_F(SoundArgs, OptionsInOrderAmongTheNames) {
  ASSERT_EQ(read({"-k1", "src", "/k2", "dst", "-k3"}), SoundArgsStatus::ok);
  // The suffixes show the interleaving: "/k2" is handed over after "src" is open but before "dst"
  // is created.
  EXPECT_EQ(seen_, (std::vector<std::string>{"-k1", "/k2+s", "-k3+s+d"}));
  EXPECT_NE(files_.source, nullptr);
  EXPECT_NE(files_.dest, nullptr);
  EXPECT_TRUE(zaftest::file_exists("dst"));
}

TEST_F(SoundArgs, FailuresStopAtTheirArgument) {
  // options_seen counts the callback's calls, the refused one included: in {"src", "dst", "-x",
  // "-k"} the run ends at "-x", so it is 1. A failure leaves in place what was opened before it,
  // which is why source_open and dest_created can be true with a status other than ok. "./src" has
  // to be caught although it is spelled unlike "src".
  struct Case {
    std::vector<std::string> args;
    SoundArgsStatus status;
    bool source_open, dest_created;
    size_t options_seen;
  } cases[] = {
      {{"src"}, SoundArgsStatus::usage, false, false, 0},  // too few: nothing read
      {{"-k", "-k"}, SoundArgsStatus::usage, false, false, 2},
      {{"src", "-k"}, SoundArgsStatus::usage, true, false, 1},
      {{"src", "-x", "dst"}, SoundArgsStatus::usage, true, false, 1},
      {{"src", "dst", "-x", "-k"}, SoundArgsStatus::usage, true, true, 1},
      {{"src", "dst", "third", "-k"}, SoundArgsStatus::too_many_names, true, true, 0},
      {{"missing", "dst"}, SoundArgsStatus::source_open_error, false, false, 0},
      {{"src", "nodir/x"}, SoundArgsStatus::dest_open_error, true, false, 0},
      {{"src", "./src"}, SoundArgsStatus::same_file, true, false, 0},
  };
  for (const Case& c : cases) {
    // Each row has to start with no "dst" on disk and no stream kept from the row before, or
    // source_open and dest_created would report an earlier row.
    std::remove("dst");
    close_files();
    EXPECT_EQ(read(c.args), c.status) << c.args[0] << " " << c.args.size();
    EXPECT_EQ(files_.source != nullptr, c.source_open) << c.args.size();
    EXPECT_EQ(zaftest::file_exists("dst"), c.dest_created) << c.args.size();
    EXPECT_EQ(seen_.size(), c.options_seen) << c.args.size();
  }
  EXPECT_EQ(zaftest::read_file("src"), (zaftest::Bytes{1, 2, 3}));  // never emptied
}

TEST(SoundArgsMessage, OnePerFailure) {
  EXPECT_EQ(zaf::sound_args_message(SoundArgsStatus::ok), nullptr);
  EXPECT_EQ(zaf::sound_args_message(SoundArgsStatus::usage), nullptr);
  EXPECT_STREQ(zaf::sound_args_message(SoundArgsStatus::too_many_names), zaf::kTooManyNames);
  EXPECT_STREQ(zaf::sound_args_message(SoundArgsStatus::source_open_error),
               zaf::kSourceOpenError);
  EXPECT_STREQ(zaf::sound_args_message(SoundArgsStatus::dest_open_error), zaf::kDestOpenError);
  EXPECT_STREQ(zaf::sound_args_message(SoundArgsStatus::same_file),
               "Source and destination are the same file.");
}

}  // namespace
