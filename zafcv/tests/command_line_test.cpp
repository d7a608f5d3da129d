// zafcv's command line: options anywhere, either prefix and case, values checked as read.
#include "zafcv/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Parsed {
  bool ok;
  zafcv::Settings settings;
};

// Settings are fresh on each call, so options absent from args show their defaults.
Parsed parse(const std::vector<const char*>& args) {
  Parsed p;
  p.ok = zafcv::parse_command_line(args, p.settings);
  return p;
}

TEST(CommandLine, AcceptedLists) {
  // Where a list leaves out an option, the expected mode is 0 and level 1. The expected names gain
  // .ZAF only when their last path part has no dot: "dir.x/clip" gets it, since that dot belongs
  // to the directory, while "x." stays as it is. For the wrapped mode, 65538 - 65536 = 2.
  struct Case {
    std::vector<const char*> args;
    int mode, level;
    const char* input;
    const char* output;
  } cases[] = {
      {{"clip", "out"}, 0, 1, "clip.ZAF", "out.ZAF"},
      {{"a.dat", "b"}, 0, 1, "a.dat", "b.ZAF"},
      {{"-M2", "-L3", "in", "out"}, 2, 3, "in.ZAF", "out.ZAF"},
      {{"in", "-m2", "out", "-l3"}, 2, 3, "in.ZAF", "out.ZAF"},
      {{"in", "out", "/M2", "/L3"}, 2, 3, "in.ZAF", "out.ZAF"},
      {{"-M", "in", "out"}, 0, 1, "in.ZAF", "out.ZAF"},              // no digits: 0
      {{"-M2", "-M1", "in", "out"}, 1, 1, "in.ZAF", "out.ZAF"},      // the last one counts
      {{"-M 2", "-L\t+4x", "in", "out"}, 2, 4, "in.ZAF", "out.ZAF"}, // blanks, sign, junk
      {{"-Mode1", "in", "out"}, 0, 1, "in.ZAF", "out.ZAF"},          // "ode1" has no digits first
      {{"-M65538", "in", "out"}, 2, 1, "in.ZAF", "out.ZAF"},         // 16-bit wrap
      {{"dir.x/clip", "A.B\\OUT"}, 0, 1, "dir.x/clip.ZAF", "A.B\\OUT.ZAF"},
      {{"", "x."}, 0, 1, ".ZAF", "x."},
  };
  for (const Case& c : cases) {
    Parsed p = parse(c.args);
    // Stops at a refused list, whose settings would mean nothing to the checks below.
    ASSERT_TRUE(p.ok) << c.args[0];
    EXPECT_EQ(p.settings.mode, c.mode) << c.args[0];
    EXPECT_EQ(p.settings.level, c.level) << c.args[0];
    EXPECT_EQ(p.settings.input_name, c.input);
    EXPECT_EQ(p.settings.output_name, c.output);
  }
}

TEST(CommandLine, ListsThatShowTheUsageText) {
  // "-L" without digits reads as 0, as "-M" does, but levels start at 1, so only the mode form is
  // accepted. The lists also cover too few and too many names.
  const std::vector<std::vector<const char*>> cases = {
      {},
      {"-M3", "in", "out"},
      {"-M-1", "in", "out"},
      {"-L0", "in", "out"},
      {"-L5", "in", "out"},
      {"-L", "in", "out"},
      {"-X", "in", "out"},
      {"-", "in", "out"},
      {"/", "in", "out"},
      {"/tmp/in", "out"},  // a leading '/' makes an option
      {"in"},
      {"x", "y", "z"},
      {"in", "out", "-M9"},  // a bad value after both names
      {"-M2", "-L3"},
  };
  // The message gives the list's size because the first list is empty and has no args[0].
  for (const auto& args : cases) EXPECT_FALSE(parse(args).ok) << args.size();
}

TEST(CommandLine, LongNamesAreKeptWhole) {
  // With 1000 characters, a fixed-size name buffer of ordinary length would cut the name or lose
  // the extension added after it.
  std::string name(1000, 'n');
  Parsed p = parse({name.c_str(), "out"});
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.settings.input_name, name + ".ZAF");
}

}  // namespace
