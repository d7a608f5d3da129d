// The muxer's command line: three names, no options, ".ZAF" for the output only.
#include "zafpls/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The pointers in argv borrow the strings in args, so they hold only while args lives. The first
// entry is the first argument itself: no program name goes in front.
std::optional<zafpls::Names> parse(const std::vector<std::string>& args) {
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  return zafpls::parse_command_line(argv);
}

// Only the row ending in "/OUT" has three arguments, so it alone shows a leading slash refused
// when the count is right.
TEST(ZafplsCommandLine, AnythingButThreeNamesIsTheUsage) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"CLIP", "SOUND"},
      {"CLIP", "SOUND", "OUT", "MORE"},
      {"-x", "CLIP", "SOUND", "OUT"},
      {"CLIP", "/h", "SOUND", "OUT"},
      {"CLIP", "SOUND", "OUT", "-"},
      {"CLIP", "SOUND", "/OUT"},
      {"-"},
  };
  for (const auto& args : cases) EXPECT_FALSE(parse(args).has_value()) << args.size();
}

// A dot counts only after the last slash or backslash: "A.B\\OUT" has none there and gains ".ZAF",
// while "OUT." has one and stays.
TEST(ZafplsCommandLine, OnlyTheOutputGetsTheDefaultExtension) {
  struct Case {
    std::string output, expected;
  } cases[] = {
      {"OUT", "OUT.ZAF"},         {"OUT.", "OUT."},           {"out.zf5", "out.zf5"},
      {"A.B\\OUT", "A.B\\OUT.ZAF"}, {"dir.x/out", "dir.x/out.ZAF"}, {"C:OUT", "C:OUT.ZAF"},
  };
  for (const Case& c : cases) {
    auto names = parse({"CLIP", "SOUND", c.output});
    ASSERT_TRUE(names.has_value());
    EXPECT_EQ(names->clip, "CLIP");
    EXPECT_EQ(names->sound, "SOUND");
    EXPECT_EQ(names->output, c.expected);
  }
  auto names = parse({"CLIP", "SOUND.PCM", "OUT"});
  ASSERT_TRUE(names.has_value());
  EXPECT_EQ(names->sound, "SOUND.PCM");
}

// The output grows to 604 characters, so a path buffer of the usual small size would cut it.
TEST(ZafplsCommandLine, LongNamesAreKeptWhole) {
  const std::string long_name(600, 'n');
  auto names = parse({long_name, long_name + ".PCM", long_name});
  ASSERT_TRUE(names.has_value());
  EXPECT_EQ(names->clip, long_name);
  EXPECT_EQ(names->sound, long_name + ".PCM");
  EXPECT_EQ(names->output, long_name + ".ZAF");
}

}  // namespace
