// From inputs to outputs: each input's output name, and the refusal of two inputs that would
// write one output, whatever the spelling of their names.
#include "zafmake/inputs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;

struct Planned {
  std::string output, error;  // relative to the test folder
};

TEST(ZafmakeInputs, EachInputItsOwnOutput) {
  struct Case {
    const char* what;
    std::vector<std::string> inputs;
    std::string output;
    std::vector<Planned> planned;
  };
  const Case cases[] = {
      {"beside each input", {"a.kom", "sub/b.KOM"}, "", {{"a.zaf", ""}, {"sub/b.zaf", ""}}},
      {"one file named twice", {"a.kom", "./a.kom"}, "",
       {{"a.zaf", ""}, {"./a.zaf", "@/./a.zaf is the output of @/a.kom already"}}},
      {"a folder's file and the file", {"sub", "sub/b.KOM"}, "out/",
       {{"out/b.zaf", ""}, {"out/b.zaf", "@/out/b.zaf is the output of @/sub/b.KOM already"}}},
      {"one stem in two folders", {"a.kom", "two/a.kom"}, "out/",
       {{"out/a.zaf", ""}, {"out/a.zaf", "@/out/a.zaf is the output of @/a.kom already"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zaftest::TempDir dir;
    for (const char* folder : {"sub", "two"}) fs::create_directory(dir.file(folder));
    for (const char* name : {"a.kom", "sub/b.KOM", "two/a.kom"})
      zaftest::write_file(dir.file(name), zaftest::bytes_of("KOM3"));
    zafmake::Settings settings;
    for (const std::string& input : c.inputs) settings.inputs.push_back(dir.file(input));
    if (!c.output.empty()) settings.output = dir.file(c.output);
    std::vector<zafmake::Job> jobs;
    std::string error;
    ASSERT_TRUE(zafmake::list_jobs(settings, jobs, error)) << error;
    ASSERT_EQ(jobs.size(), c.planned.size());
    for (size_t i = 0; i < jobs.size(); ++i) {
      std::string expected_error = c.planned[i].error;  // '@' stands for the test folder
      for (size_t at; (at = expected_error.find('@')) != std::string::npos;)
        expected_error.replace(at, 1, dir.path());
      EXPECT_EQ(fs::path(jobs[i].output).lexically_normal(),
                fs::path(dir.file(c.planned[i].output)).lexically_normal()) << i;
      EXPECT_EQ(jobs[i].error, expected_error) << i;
    }
  }
}

}  // namespace
