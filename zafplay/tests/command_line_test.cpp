// zafplay's command line: the ways of writing an option and its value, and the mistakes.
#include "zafplay/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Parsed {
  bool ok;
  zafplay::Options options;
  std::string error;
};

Parsed parse(std::vector<const char*> args) {
  Parsed p;
  // The arguments go in without a program name. options starts from its defaults, and comes back
  // along with ok and error even when parsing failed.
  p.ok = zafplay::parse_command_line(args, p.options, p.error);
  return p;
}

TEST(ZafplayCommandLine, ValueForms) {
  // The same settings in each form: a value after =, as the next word, or run on to a short option
  // as in -ss.png, with the clip before or after them.
  for (const auto& args : std::vector<std::vector<const char*>>{
           {"--sheet=s.png", "--columns=5", "clip"},
           {"--sheet", "s.png", "--columns", "5", "clip"},
           {"clip", "-s", "s.png", "--columns", "5"},
           {"-ss.png", "--columns=5", "--", "clip"}}) {
    const Parsed p = parse(args);
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.clip, "clip");
    EXPECT_EQ(p.options.exports.sheet, "s.png");
    EXPECT_EQ(p.options.exports.columns, 5);
  }
}

TEST(ZafplayCommandLine, EveryOption) {
  const Parsed p = parse({"-p", "--every=3", "--frames-dir=out", "--scale=2", "-w", "a.wav",
                          "--fps=12.5", "clip"});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_TRUE(p.options.play);
  EXPECT_EQ(p.options.exports.every, 3);
  EXPECT_EQ(p.options.exports.frames_dir, "out");
  EXPECT_EQ(p.options.exports.scale, 2);
  // One --scale sets both the export scale and the window scale. Left out, they differ: 1 for
  // exports, 0 for the window.
  EXPECT_EQ(p.options.window_scale, 2);
  EXPECT_EQ(p.options.exports.wav, "a.wav");
  EXPECT_DOUBLE_EQ(p.options.frame_rate, 12.5);

  const Parsed d = parse({"clip"});
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.options.exports.columns, 10);
  // 0 stands for no --every given, which leaves the step between sheet frames to be worked out
  // from the frame count.
  EXPECT_EQ(d.options.exports.every, 0);
  EXPECT_EQ(d.options.exports.scale, 1);
  EXPECT_EQ(d.options.window_scale, 0);
  EXPECT_FALSE(d.options.play);

  // "--" makes a name of what looks like an option.
  const Parsed dash = parse({"--", "-p"});
  ASSERT_TRUE(dash.ok);
  EXPECT_EQ(dash.options.clip, "-p");
  EXPECT_FALSE(dash.options.play);
}

TEST(ZafplayCommandLine, HelpNeedsNoClip) {
  // Help is accepted although no clip is named, which is otherwise a mistake.
  for (const char* h : {"-h", "--help"}) {
    const Parsed p = parse({h});
    EXPECT_TRUE(p.ok);
    EXPECT_TRUE(p.options.help);
  }
}

TEST(ZafplayCommandLine, Mistakes) {
  struct Case {
    std::vector<const char*> args;
    const char* error;
  };
  // The whole message is compared. Limits are tried just outside, 0 and 65 for a range of 1 to 64.
  // A value is the next word even when it starts with a dash, so --every -1 is a bad number and
  // not an unknown option. What follows the letter of a short option is its value, so -pq fails
  // because -p takes none; an empty value after = counts as missing.
  const Case cases[] = {
      {{}, "no clip named"},
      {{"--play", "a", "b"}, "--sheet, --frames-dir, --wav, --video and --play take one clip ('a' and 'b')"},
      {{"--video=v.mp4", "a", "b"}, "--sheet, --frames-dir, --wav, --video and --play take one clip ('a' and 'b')"},
      {{"--aspect=round", "a"}, "--aspect: 'round' is not screen or square"},
      {{"--json", "--wav=-", "a"}, "--json and an export to standard output cannot share it"},
      {{"--bogus", "a"}, "unknown option '--bogus'"},
      {{"-x", "a"}, "unknown option '-x'"},
      {{"a", "--sheet"}, "option '--sheet' needs a value"},
      {{"a", "--sheet="}, "option '--sheet' needs a value"},
      {{"--play=yes", "a"}, "option '--play' takes no value"},
      {{"-pq", "a"}, "option '-p' takes no value"},
      {{"--columns=0", "a"}, "--columns: '0' is not a number from 1 to 64"},
      {{"--columns=65", "a"}, "--columns: '65' is not a number from 1 to 64"},
      {{"--scale=2x", "a"}, "--scale: '2x' is not a number from 1 to 8"},
      {{"--every", "-1", "a"}, "--every: '-1' is not a number from 1 to 65535"},
      {{"--fps=0", "a"}, "--fps: '0' is not a frame rate from 0.1 to 1000"},
      {{"--fps=nan", "a"}, "--fps: 'nan' is not a frame rate from 0.1 to 1000"},
      // Decimal only, as a person writes a rate: no hexadecimal, exponent or space.
      {{"--fps=0x10", "a"}, "--fps: '0x10' is not a frame rate from 0.1 to 1000"},
      {{"--fps=1e1", "a"}, "--fps: '1e1' is not a frame rate from 0.1 to 1000"},
      {{"--fps= 15", "a"}, "--fps: ' 15' is not a frame rate from 0.1 to 1000"},
      {{"--fps=1.2.5", "a"}, "--fps: '1.2.5' is not a frame rate from 0.1 to 1000"},
      {{"--scale= 2", "a"}, "--scale: ' 2' is not a number from 1 to 8"},
  };
  for (const Case& c : cases) {
    const Parsed p = parse(c.args);
    EXPECT_FALSE(p.ok) << c.error;
    EXPECT_EQ(p.error, c.error);
  }
}

}  // namespace
