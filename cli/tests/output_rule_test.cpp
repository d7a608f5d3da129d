// The output rule: outputs compared with the run's inputs and with each other by the file
// they lead to, and the output folder asked before any work.
#include "cli/output_rule.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
using zaf::cli::CaseRule;
using zaf::cli::check_output_folder;
using zaf::cli::check_outputs;

struct RuleCase {
  const char* what;
  std::vector<std::string> inputs, outputs;
  CaseRule rule;
  std::string refused;  // the output named in the refusal, "" when all pass
};

// The folder holds in.kom and other.kom, a link l to the folder itself, and in.hard, a
// second name of in.kom.
TEST(OutputRule, OutputsAreComparedByTheFileTheyLeadTo) {
  zaftest::TempDir dir;
  const std::string d = dir.path();
  zaftest::write_file(dir.file("in.kom"), zaftest::bytes_of("capture"));
  zaftest::write_file(dir.file("other.kom"), zaftest::bytes_of("other"));
  fs::create_directory_symlink(d, dir.file("l"));
  fs::create_hard_link(dir.file("in.kom"), dir.file("in.hard"));
  const CaseRule folder = CaseRule::of_folder, blind = CaseRule::ignores_case;
  const RuleCase cases[] = {
      {"distinct names", {d + "/in.kom"}, {d + "/a.zaf", d + "/b.zaf"}, folder, ""},
      {"the input by another spelling",
       {d + "/in.kom"},
       {d + "/./in.kom"},
       folder,
       d + "/./in.kom"},
      {"the input through a linked folder",
       {d + "/in.kom"},
       {d + "/l/in.kom"},
       folder,
       d + "/l/in.kom"},
      {"the input's second name", {d + "/in.kom"}, {d + "/in.hard"}, folder, d + "/in.hard"},
      {"a later input",
       {d + "/in.kom", d + "/other.kom"},
       {d + "/x.zaf", d + "/other.kom"},
       folder,
       d + "/other.kom"},
      {"one new name twice", {}, {d + "/a.zaf", d + "/l/a.zaf"}, folder, d + "/l/a.zaf"},
      {"names that differ in case only", {}, {d + "/a.zaf", d + "/A.ZAF"}, folder, ""},
      {"... where case is ignored", {}, {d + "/a.zaf", d + "/l/A.ZAF"}, blind, d + "/l/A.ZAF"},
      {"an existing file twice",
       {},
       {d + "/other.kom", d + "/l/other.kom"},
       folder,
       d + "/l/other.kom"},
      {"standard output twice", {}, {"-", "-"}, folder, ""},
      {"a device twice", {}, {"/dev/null", "/dev/null"}, folder, ""},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string refusal = check_outputs(c.inputs, c.outputs, c.rule);
    if (c.refused.empty())
      EXPECT_EQ(refusal, "");
    else
      EXPECT_EQ(refusal.substr(0, c.refused.size() + 2), c.refused + ": ") << refusal;
  }
}

// Standard input counts as an input when "-" is one: the file it is open on is refused as
// an output.
TEST(OutputRule, StandardInputIsAnInput) {
  zaftest::TempDir dir;
  zaftest::write_file(dir.file("take.kom"), zaftest::bytes_of("capture"));
  const int saved = dup(STDIN_FILENO);
  const int fd = open(dir.file("take.kom").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  dup2(fd, STDIN_FILENO);
  close(fd);
  const std::string refusal = check_outputs({"-"}, {dir.file("take.kom")});
  const std::string without = check_outputs({}, {dir.file("take.kom")});
  dup2(saved, STDIN_FILENO);
  close(saved);
  EXPECT_EQ(refusal,
            dir.file("take.kom") + ": this output is an input of the run; nothing written");
  EXPECT_EQ(without, "");
}

TEST(OutputRule, TheOutputFolderIsAskedBeforeAnyWork) {
  zaftest::TempDir dir;
  zaftest::write_file(dir.file("file"), zaftest::bytes_of("x"));
  EXPECT_EQ(check_output_folder(dir.file("out.zaf")), "");
  const fs::path was = fs::current_path();
  fs::current_path(dir.path());  // a bare name lies in the current folder
  EXPECT_EQ(check_output_folder("bare-name.zaf"), "");
  fs::current_path(was);
  EXPECT_EQ(check_output_folder(dir.file("missing/out.zaf")), "No such file or directory");
  EXPECT_EQ(check_output_folder(dir.file("missing/deeper/"), true), "");
  EXPECT_EQ(check_output_folder(dir.file("file/out.zaf")), "Not a directory");
  EXPECT_EQ(check_output_folder(dir.file("file/sub/"), true), "Not a directory");
  if (geteuid() == 0) GTEST_SKIP() << "the superuser writes into any folder";
  fs::create_directory(dir.file("readonly"));
  chmod(dir.file("readonly").c_str(), 0555);
  EXPECT_EQ(check_output_folder(dir.file("readonly/out.zaf")), "Permission denied");
  EXPECT_EQ(check_output_folder(dir.file("readonly/sub/"), true), "Permission denied");
  chmod(dir.file("readonly").c_str(), 0755);
}

}  // namespace
