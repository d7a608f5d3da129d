// kom2zaf's command line: options anywhere, echo lines as read, the usage cases.
#include "kom2zaf/command_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Bundles what one parse yields: its verdict, the settings it filled in and the text it echoed, so
// a test can check all three from a single call.
struct Parsed {
  bool ok;
  kom2zaf::Settings settings;
  std::string console;
};

Parsed parse(const std::vector<const char*>& args) {
  Parsed p{};
  char* text = nullptr;
  size_t size = 0;
  std::FILE* console = open_memstream(&text, &size);
  p.ok = kom2zaf::parse_command_line(args, p.settings, console);
  // The stream's buffer pointer and size are settled by a flush or close, so the close has to come
  // before the text is copied. The buffer then belongs to the caller and is freed by hand.
  std::fclose(console);
  p.console.assign(text, size);
  std::free(text);
  return p;
}

TEST(CommandLine, DefaultsWithANameAlone) {
  const Parsed p = parse({"clip"});
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.settings.input_name, "clip");
  EXPECT_EQ(p.settings.green_weight, 16);
  EXPECT_EQ(p.settings.red_weight, 16);
  EXPECT_EQ(p.settings.blue_weight, 16);
  EXPECT_EQ(p.settings.black_level, 4);
  EXPECT_EQ(p.settings.white_level, 4);
  EXPECT_EQ(p.settings.start_frame, 0);
  EXPECT_EQ(p.settings.end_bound, 32767);
  EXPECT_FALSE(p.settings.no_header);
  EXPECT_EQ(p.console, "");
}

TEST(CommandLine, EveryOptionEchoesInOrder) {
  // Mixes both prefixes and both letter cases, with the name in the middle. The trailing -hxyz
  // sets no_header and echoes nothing, which is why eight options give seven lines.
  const Parsed p = parse({"-k2", "/W3", "clip", "-G5", "-r6", "/b7", "-E11", "-s1", "-hxyz"});
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.console,
            "Black LEVEL = 2\n"
            "White LEVEL = 3\n"
            "Green LEVEL = 5\n"
            "Red   LEVEL = 6\n"
            "Blue  LEVEL = 7\n"
            "end frame = 11\n"
            "Start frame = 1\n");
  EXPECT_EQ(p.settings.black_level, 2);
  EXPECT_EQ(p.settings.white_level, 3);
  EXPECT_EQ(p.settings.green_weight, 5);
  EXPECT_EQ(p.settings.red_weight, 6);
  EXPECT_EQ(p.settings.blue_weight, 7);
  // The option names the last frame wanted, while the setting holds one past it: -E11 echoes 11
  // and stores 12.
  EXPECT_EQ(p.settings.end_bound, 12);
  EXPECT_EQ(p.settings.start_frame, 1);
  EXPECT_TRUE(p.settings.no_header);
}

TEST(CommandLine, ValuesReadLikeAtoiAndWrap) {
  struct Case {
    const char* arg;
    const char* line;
    // Holds the echoed number plus one, both cut to 16 bits. For -e70000 the echo is 70000 - 65536
    // = 4464 and the bound 4465.
    int16_t end_bound;
  } cases[] = {
      {"-e", "end frame = 0\n", 1},
      {"-e 7x", "end frame = 7\n", 8},
      {"-e\t-3", "end frame = -3\n", -2},
      {"-e32766", "end frame = 32766\n", 32767},
      {"-e32767", "end frame = 32767\n", -32768},  // N + 1 wraps
      {"-e70000", "end frame = 4464\n", 4465},
      {"-ex5", "end frame = 0\n", 1},
  };
  for (const Case& c : cases) {
    const Parsed p = parse({c.arg, "clip"});
    ASSERT_TRUE(p.ok) << c.arg;
    EXPECT_EQ(p.console, c.line) << c.arg;
    EXPECT_EQ(p.settings.end_bound, c.end_bound) << c.arg;
  }
}

TEST(CommandLine, RepeatedSettingsAndNamesLastWins) {
  const Parsed p = parse({"first", "-s3", "second.KOM", "-s4"});
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.settings.input_name, "second.KOM");
  // Both -s options echo as they are read, but the second value overwrites the first.
  EXPECT_EQ(p.settings.start_frame, 4);
  EXPECT_EQ(p.console, "Start frame = 3\nStart frame = 4\n");
}

TEST(CommandLine, NamesAreKeptWhole) {
  const std::string long_name(300, 'n');
  const Parsed p = parse({long_name.c_str()});
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.settings.input_name, long_name);
}

TEST(CommandLine, UsageCases) {
  // A failed parse still leaves behind the echoes of options read before the failure. With -s5
  // alone the option itself is fine, and the parse fails because no name was given.
  struct Case {
    std::vector<const char*> args;
    const char* console;  // the lines printed before the usage text is due
  } cases[] = {
      {{}, ""},
      {{"-"}, ""},
      {{"/"}, ""},
      {{"clip", "-"}, ""},
      {{"clip", "-x"}, ""},
      {{"-s5"}, "Start frame = 5\n"},
      {{"-h"}, ""},
      // Reading stops at the unknown letter: -e2 is neither echoed nor read.
      {{"-s1", "-q", "-e2", "clip"}, "Start frame = 1\n"},
  };
  for (const Case& c : cases) {
    const Parsed p = parse(c.args);
    EXPECT_FALSE(p.ok) << c.args.size();
    EXPECT_EQ(p.console, c.console) << c.args.size();
  }
}

}  // namespace
