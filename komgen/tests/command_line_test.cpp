// komgen's command line: value forms, defaults, the block sizes each rate allows, mistakes.
#include "komgen/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each test hands an argument list, without the program name, to parse, which makes one call to
// parse_command_line and gathers its verdict, the options and the error text in a Parsed. Accepted
// lists are judged by the options they fill in, refused ones by the exact wording of the error.
struct Parsed {
  bool ok;
  komgen::Options options;
  std::string error;
};

Parsed parse(std::vector<const char*> args) {
  Parsed p;
  p.ok = komgen::parse_command_line(args, p.options, p.error);
  return p;
}

TEST(KomgenCommandLine, DefaultsAndValueForms) {
  const Parsed d = parse({});
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.options.output, "sample.kom");
  EXPECT_EQ(d.options.capture.frame_count, 60);
  EXPECT_EQ(d.options.capture.block_size, 520);
  EXPECT_EQ(d.options.capture.rate_code, 4);

  // Six spellings of the same settings must parse alike: long and short options, values joined or
  // as the next argument, and the output name given by option, before the options, after them or
  // behind "--".
  for (const auto& args : std::vector<std::vector<const char*>>{
           {"--frames=30", "--block-size=260", "--rate-code=2", "clip.kom"},
           {"--frames", "30", "--block-size", "260", "--rate-code", "2", "--output", "clip.kom"},
           {"-n30", "-b260", "-r2", "-oclip.kom"},
           {"-n", "30", "-b", "260", "-r", "2", "-o", "clip.kom"},
           {"clip.kom", "-n30", "-b260", "-r2"},
           {"-n30", "-b260", "-r2", "--", "clip.kom"}}) {
    const Parsed p = parse(args);
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.output, "clip.kom");
    EXPECT_EQ(p.options.capture.frame_count, 30);
    EXPECT_EQ(p.options.capture.block_size, 260);
    EXPECT_EQ(p.options.capture.rate_code, 2);
  }
  // Behind "--" even text shaped like an option is the output name, so -n5 sets no frame count.
  const Parsed dash = parse({"--", "-n5"});
  ASSERT_TRUE(dash.ok);
  EXPECT_EQ(dash.options.output, "-n5");
}

TEST(KomgenCommandLine, BlockSizesThatGiveAUsableFrameRate) {
  struct Case {
    const char* rate_code;
    const char* block;
    bool ok;
  };
  // A sound byte holds two samples, so the rate is (block + sample rate) / (2 * block) in whole
  // numbers, which rounds to nearest. At rate code 2 (7800 Hz) a block of 16 gives 7816 / 32 = 244
  // and passes, 15 gives 7815 / 30 = 260 and is refused. The largest usable block equals the
  // sample rate: 7800 gives 1, 7801 gives 0.
  const Case cases[] = {
      {"4", "31", true},    {"4", "30", false},  // 15630 / 60 = 260 frames a second
      {"4", "15600", true}, {"4", "15601", false},  // (15601 + 15600) / 31202 = 0
      {"2", "16", true},    {"2", "15", false},
      {"2", "7800", true},  {"2", "7801", false},
      {"3", "21", true},    {"3", "20", false},
  };
  for (const Case& c : cases) {
    const Parsed p = parse({"-r", c.rate_code, "-b", c.block});
    EXPECT_EQ(p.ok, c.ok) << c.rate_code << " " << c.block << ": " << p.error;
  }
  EXPECT_EQ(parse({"-b30"}).error,
            "a block size of 30 at 15600 Hz makes 260 frames per second; use 31 to 15600");
  EXPECT_EQ(parse({"-b15601"}).error,
            "a block size of 15601 at 15600 Hz makes 0 frames per second; use 31 to 15600");
}

TEST(KomgenCommandLine, Mistakes) {
  struct Case {
    std::vector<const char*> args;
    const char* error;
  };
  // Messages quote the option as it was typed, -n or --frames, and the whole value, so 12x is not
  // read as 12. The plain range of --block-size ends at 15610, past the 15600 usable at the
  // fastest rate: 15611 fails here, while 15601 gets the frame rate message.
  const Case cases[] = {
      {{"a", "b"}, "more than one output name ('a' and 'b')"},
      {{"a", "-o", "b"}, "more than one output name ('a' and 'b')"},
      {{"--output="}, "the output name is empty"},
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"-x"}, "unknown option '-x'"},
      {{"--frames"}, "option '--frames' needs a value"},
      {{"--help=1"}, "option '--help' takes no value"},
      {{"--frames=0"}, "--frames: '0' is not a number from 1 to 32767"},
      {{"-n32768"}, "-n: '32768' is not a number from 1 to 32767"},
      {{"-n", "12x"}, "-n: '12x' is not a number from 1 to 32767"},
      {{"--block-size=15611"}, "--block-size: '15611' is not a number from 1 to 15610"},
      {{"--rate-code=1"}, "--rate-code: '1' is not a number from 2 to 4"},
      {{"-r5"}, "-r: '5' is not a number from 2 to 4"},
  };
  for (const Case& c : cases) {
    const Parsed p = parse(c.args);
    EXPECT_FALSE(p.ok) << c.error;
    EXPECT_EQ(p.error, c.error);
  }
  const Parsed h = parse({"-h", "-b5"});  // help wins over a block size it would refuse
  EXPECT_TRUE(h.ok);
  EXPECT_TRUE(h.options.help);
}

}  // namespace
