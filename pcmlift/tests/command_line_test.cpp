// pcmlift's command line: one or two names, no options.
#include "pcmlift/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Takes the arguments without the program's own name, so an empty list is a bare call.
std::optional<pcmlift::Names> parse(const std::vector<const char*>& args) {
  return pcmlift::parse_command_line(args);
}

TEST(PcmliftCommandLine, OneOrTwoNames) {
  auto one = parse({"clip"});
  ASSERT_TRUE(one);
  EXPECT_EQ(one->input, "clip");
  EXPECT_FALSE(one->output);

  auto two = parse({"D:\\CAP\\TAKE1", "sub/out.raw"});
  ASSERT_TRUE(two);
  EXPECT_EQ(two->input, "D:\\CAP\\TAKE1");
  EXPECT_EQ(two->output, "sub/out.raw");  // as written: no extension, no folder removed
}

// A leading '-' or '/' refuses the line in either place, even with nothing after it.
TEST(PcmliftCommandLine, UsageCases) {
  const std::vector<std::vector<const char*>> cases = {
      {},
      {"one", "two", "three"},
      {"-x", "one"},
      {"one", "/x"},
      {"one", "two", "-"},
      {"/", "one"},
  };
  for (const auto& args : cases) EXPECT_FALSE(parse(args)) << args.size();
}

// 600 characters are more than the 255 bytes common file systems take in one name, so a name cut
// to a fixed buffer would show here.
TEST(PcmliftCommandLine, LongNamesAreKeptWhole) {
  const std::string name(600, 'n');
  auto names = parse({name.c_str(), name.c_str()});
  ASSERT_TRUE(names);
  EXPECT_EQ(names->input, name);
  EXPECT_EQ(names->output, name);
}

}  // namespace
