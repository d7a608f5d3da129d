// kommake's command line: names, defaults, values and the mistakes it reports.
#include "kommake/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Lets a test write its arguments as a braced list, which holds options and names but no program
// name.
bool parse(std::vector<const char*> args, kommake::Options& o, std::string& error) {
  return kommake::parse_command_line(args, o, error);
}

// Good command lines, checked field by field. Clearing o drops what an earlier parse set, so that
// a leftover value cannot pass for a new result.
TEST(KommakeCommandLine, NamesAndDefaults) {
  kommake::Options o;
  std::string error;
  ASSERT_TRUE(parse({"videos/Holiday.2024.mp4"}, o, error)) << error;
  EXPECT_EQ(o.media, "videos/Holiday.2024.mp4");
  // The default output name drops the directory and the last extension alone: the dot before 2024
  // stays.
  EXPECT_EQ(o.output, "Holiday.2024.kom");
  EXPECT_EQ(o.make.sample_rate, 15600);
  // 0 asks for no rate: plan_for() then follows the source's own, as EveryFrameRateForAClip relies
  // on below.
  EXPECT_EQ(o.make.fps, 0);
  EXPECT_EQ(o.make.fit, zaf::capture::FitMode::fit);
  EXPECT_TRUE(o.make.dither);  // the stable dither of the four greys
  EXPECT_FALSE(o.make.colour);
  EXPECT_EQ(o.make.levels.black, 0);
  EXPECT_EQ(o.make.levels.white, 0);
  // A sum of 0 can stand for "not given" because --weights=0,0,0 is refused, as Mistakes checks.
  EXPECT_EQ(o.make.weights.green + o.make.weights.red + o.make.weights.blue, 0);  // the file's matrix

  o = {};
  // Values may follow an equals sign or come as the next argument. 4 + 10 is 14, the largest sum
  // of black and white that still leaves a range between them, and a single zero weight is
  // allowed.
  ASSERT_TRUE(parse({"--black=4", "--white", "10", "--weights=5,0,250", "a.mp4"}, o, error)) << error;
  EXPECT_EQ(o.make.levels.black, 4);
  EXPECT_EQ(o.make.levels.white, 10);
  EXPECT_EQ(o.make.weights.green, 5);
  EXPECT_EQ(o.make.weights.red, 0);
  EXPECT_EQ(o.make.weights.blue, 250);

  o = {};
  // Dither goes with colour, unlike the black, white, weight and tone options, which are refused
  // beside it.
  ASSERT_TRUE(parse({"--colour", "--dither", "a.mp4"}, o, error)) << error;
  EXPECT_TRUE(o.make.colour);
  EXPECT_TRUE(o.make.dither);

  o = {};
  // Short and long options mixed, with a second name for the output. The start 1:02.5 is one
  // minute and 2.5 s: 60 + 2.5 = 62.5.
  ASSERT_TRUE(parse({"--fill", "--dither", "--fps=12", "-r", "7800", "--start=1:02.5",
                     "-d", "3", "a.gif", "b.kom"}, o, error)) << error;
  EXPECT_EQ(o.output, "b.kom");
  EXPECT_EQ(o.make.fit, zaf::capture::FitMode::fill);
  EXPECT_TRUE(o.make.dither);
  EXPECT_EQ(o.make.fps, 12);
  EXPECT_EQ(o.make.sample_rate, 7800);
  EXPECT_DOUBLE_EQ(o.make.start, 62.5);
  EXPECT_DOUBLE_EQ(o.make.duration, 3);

  // Seconds with "s" too; the clock form for a frame; a piece's length as a time or a count.
  o = {};
  // Beside --start, --duration is the length of the span itself; length stays unset, or
  // source_span() would take the settings for a piece on the frame grid.
  ASSERT_TRUE(parse({"--start=65", "--duration=2.5s", "a.mp4"}, o, error)) << error;
  EXPECT_DOUBLE_EQ(o.make.start, 65);
  EXPECT_DOUBLE_EQ(o.make.duration, 2.5);
  EXPECT_FALSE(o.make.length.set);
  o = {};
  // Beside --first-frame the same option becomes the piece's length instead, and 0:20 is read as
  // 20 seconds, not as frame 20.
  ASSERT_TRUE(parse({"--first-frame=0:20", "--duration=1", "a.mp4"}, o, error)) << error;
  EXPECT_TRUE(o.make.first.is_time);
  EXPECT_DOUBLE_EQ(o.make.first.seconds, 20);
  EXPECT_TRUE(o.make.length.set && o.make.length.is_time);
  EXPECT_DOUBLE_EQ(o.make.length.seconds, 1);
  EXPECT_DOUBLE_EQ(o.make.duration, 0);  // the piece's, not the span from --start
  o = {};
  // A count alone is enough to ask for a piece: length is set in frames, while first stays unset.
  ASSERT_TRUE(parse({"--frames=24", "a.mp4"}, o, error)) << error;
  EXPECT_TRUE(o.make.length.set && !o.make.length.is_time);
  EXPECT_EQ(o.make.length.frame, 24);
  EXPECT_FALSE(o.make.first.set);

  o = {};
  ASSERT_TRUE(parse({"a.mp4"}, o, error)) << error;
  EXPECT_EQ(o.make.tone.gamma, 1);
  EXPECT_EQ(o.make.tone.brightness, 0);
  EXPECT_EQ(o.make.tone.contrast, 1);
  ASSERT_TRUE(parse({"--gamma=2.2", "--brightness=-0.25", "--contrast=1.5", "a.mp4"}, o, error)) << error;
  EXPECT_DOUBLE_EQ(o.make.tone.gamma, 2.2);
  EXPECT_DOUBLE_EQ(o.make.tone.brightness, -0.25);
  EXPECT_DOUBLE_EQ(o.make.tone.contrast, 1.5);

  o = {};
  // A lone dash after -o is taken as a name, not as an option with its value missing; as an output
  // it means standard output.
  ASSERT_TRUE(parse({"-o", "-", "a.mkv"}, o, error)) << error;
  EXPECT_EQ(o.output, "-");
}

TEST(KommakeCommandLine, Mistakes) {
  struct Case {
    std::vector<const char*> args;
    const char* error;
  };
  // The rows cover names, single values and options that clash, and the whole message is compared,
  // so rewording one means changing its row. Several sit just past a limit: 16 for black, 256 for
  // a weight, and 8 + 7 = 15 for black with white. Ends in the wrong order are tried both as
  // frames (9, 8) and as times (2s, 1.5s).
  const Case cases[] = {
      {{}, "no media file named"},
      {{"a.mp4", "b.kom", "c.kom"}, "too many names ('c.kom')"},
      {{"-o", "x.kom", "a.mp4", "b.kom"}, "too many names ('b.kom')"},
      {{"a.mp4", "b.kom", "-o", "x.kom"}, "more than one output name ('b.kom' and 'x.kom')"},
      {{"--rate=11025", "a.mp4"}, "--rate: '11025' is not 7800, 10400 or 15600"},
      {{"--fps=0", "a.mp4"}, "--fps: '0' is not a number from 1 to 255"},
      {{"--start=soon", "a.mp4"}, "--start: 'soon' is not a time (seconds, or [HH:]MM:SS[.ms])"},
      {{"--duration=0", "a.mp4"}, "--duration: the duration must be more than 0"},
      // Only the forms the help names, in decimal.
      {{"--duration=0x10", "a.mp4"}, "--duration: '0x10' is not a time (seconds, or [HH:]MM:SS[.ms])"},
      {{"--start= 2", "a.mp4"}, "--start: ' 2' is not a time (seconds, or [HH:]MM:SS[.ms])"},
      {{"--start=2ms", "a.mp4"}, "--start: '2ms' is not a time (seconds, or [HH:]MM:SS[.ms])"},
      {{"--start=1:60", "a.mp4"}, "--start: '1:60' is not a time (seconds, or [HH:]MM:SS[.ms])"},
      {{"--fps= 12", "a.mp4"}, "--fps: ' 12' is not a number from 1 to 255"},
      {{"--scale=2", "a.mp4"}, "unknown option '--scale=2'"},
      {{"-"}, "name the output when the media comes from standard input"},
      {{"--counter", "a.mp4", "-"}, "--counter: the capture goes to standard output; name an output file"},
      {{"--black=16", "a.mp4"}, "--black: '16' is not a number from 0 to 15"},
      {{"--black=8", "--white=7", "a.mp4"}, "black + white is 15: at most 14 leaves a range between them"},
      {{"--weights=0,0,0", "a.mp4"}, "--weights: '0,0,0' is not three weights G,R,B of 0-255, not all 0"},
      {{"--weights=1,2", "a.mp4"}, "--weights: '1,2' is not three weights G,R,B of 0-255, not all 0"},
      {{"--weights=1,2,256", "a.mp4"}, "--weights: '1,2,256' is not three weights G,R,B of 0-255, not all 0"},
      {{"--weights=1,2,3x", "a.mp4"}, "--weights: '1,2,3x' is not three weights G,R,B of 0-255, not all 0"},
      {{"--colour", "--white=2", "a.mp4"},
       "--black, --white and --weights set the four greys, which --colour does without"},
      {{"--colour", "--gamma=2", "a.mp4"},
       "--gamma, --brightness and --contrast shape the luma of the four greys, which --colour "
       "does without"},
      {{"--gamma=0", "a.mp4"}, "--gamma: '0' is not a number from 0.1 to 10"},
      {{"--gamma=1e1", "a.mp4"}, "--gamma: '1e1' is not a number from 0.1 to 10"},
      {{"--brightness=-1.5", "a.mp4"}, "--brightness: '-1.5' is not a number from -1 to 1"},
      {{"--contrast=-1", "a.mp4"}, "--contrast: '-1' is not a number from 0 to 10"},
      {{"--first-frame=2.5", "a.mp4"},
       "--first-frame: '2.5' is not a frame number or a time (1.5s, or [HH:]MM:SS[.ms])"},
      {{"--first-frame=3", "--start=1", "a.mp4"},
       "--first-frame, --last-frame and --frames do not go with --start"},
      {{"--frames=5", "--start=0:01", "a.mp4"},
       "--first-frame, --last-frame and --frames do not go with --start"},
      {{"--last-frame=2s", "--duration=1", "a.mp4"},
       "--duration and --last-frame both say where the piece ends; give one"},
      {{"--last-frame=20", "--frames=3", "a.mp4"},
       "--frames and --last-frame both say where the piece ends; give one"},
      {{"--frames=3", "--duration=1", "a.mp4"}, "--frames and --duration give the length two ways; give one"},
      {{"--frames=0", "a.mp4"}, "--frames: '0' is not a number from 1 to 999999999"},
      {{"--first-frame=9", "--last-frame=8", "a.mp4"}, "--last-frame comes before --first-frame"},
      {{"--first-frame=2s", "--last-frame=1.5s", "a.mp4"}, "--last-frame comes before --first-frame"},
  };
  for (const Case& c : cases) {
    kommake::Options o;
    std::string error;
    // The expected text labels a failure here, as the first case has no arguments to name it by.
    EXPECT_FALSE(parse(c.args, o, error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

TEST(KommakeCommandLine, HelpListsEveryOption) {
  const std::string help = kommake::help_text();
  // The strings include the placeholders, so a change from N to another letter fails too. The list
  // is kept by hand: a new option is checked once it is added here.
  for (const char* option : {"--output=FILE", "--fit", "--fill", "--colour", "--dither", "--black=N",
                             "--white=N", "--weights=G,R,B", "--fps=N", "--rate=HZ", "--start=T",
                             "--duration=T", "--first-frame=P", "--last-frame=P", "--frames=N",
                             "--gamma=G", "--brightness=B", "--contrast=C", "--verbose", "--counter",
                             "--accept-damaged", "--help", "--version"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
}

// The picture turned as its file asks unless --no-autorotate; --crop in WxH+X+Y only.
TEST(KommakeCommandLine, TurnAndCrop) {
  kommake::Options o;
  std::string error;
  ASSERT_TRUE(parse({"a.mp4"}, o, error)) << error;
  EXPECT_TRUE(o.make.autorotate);
  EXPECT_FALSE(o.make.cropped);
  o = {};
  ASSERT_TRUE(parse({"--no-autorotate", "--crop", "10x20+3+4", "a.mp4"}, o, error)) << error;
  EXPECT_FALSE(o.make.autorotate);
  EXPECT_TRUE(o.make.cropped);
  // The option gives the size and then the offsets, PixelRect the offsets first: 10x20+3+4 becomes
  // 3, 4, 10, 20.
  EXPECT_EQ(o.make.crop, (zaf::capture::PixelRect{3, 4, 10, 20}));
  // In turn: the offsets left out, a width of 0, a negative offset, and a comma in place of the x.
  for (const char* bad : {"10x20", "0x20+0+0", "10x20+-3+4", "10,20+3+4"}) {
    o = {};
    EXPECT_FALSE(parse({"--crop", bad, "a.mp4"}, o, error)) << bad;
    EXPECT_EQ(error, "--crop: '" + std::string(bad) +
                         "' is not WxH+X+Y (a width and a height of at least 1, and the offsets, in pixels)");
  }
  const std::string help = kommake::help_text();
  for (const char* option : {"--crop=WxH+X+Y", "--no-autorotate"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
}

}  // namespace

namespace {

// A capture made for a clip: the rate follows the clip's, the route from the rates, and the
// loudness settings go to the sound.
TEST(KommakeCommandLine, CaptureMadeForAClip) {
  using zaf::capture::SoundRoute;
  struct Case {
    std::vector<const char*> args;
    int sample_rate;
    SoundRoute route;
  };
  // The clip's rate sets the sound's when nothing else does, 10400 in place of the default 15600.
  // Sound at 15600 Hz reaches a 10400 Hz clip, two thirds of its rate, by thinning if --thin asks
  // for it and by a rate change otherwise.
  const Case cases[] = {
      {{"--clip-rate=10400", "a.mp4"}, 10400, SoundRoute::kept},
      {{"--clip-rate=15600", "a.mp4"}, 15600, SoundRoute::kept},
      {{"--clip-rate=10400", "--thin", "a.mp4"}, 15600, SoundRoute::thinned},
      {{"--clip-rate=10400", "--rate=15600", "a.mp4"}, 15600, SoundRoute::rate_change},
  };
  for (const Case& c : cases) {
    kommake::Options o;
    std::string error;
    ASSERT_TRUE(parse(c.args, o, error)) << error;
    EXPECT_TRUE(o.make.sound.for_clip);
    EXPECT_EQ(o.make.sample_rate, c.sample_rate) << c.args[0];
    EXPECT_EQ(o.make.sound.route, c.route) << c.args[0];
  }
  kommake::Options o;
  std::string error;
  ASSERT_TRUE(parse({"a.mp4"}, o, error)) << error;
  EXPECT_FALSE(o.make.sound.for_clip);
  EXPECT_TRUE(o.make.sound.loudness.enabled);
  ASSERT_TRUE(parse({"--loudness=-20", "--compress", "a.mp4"}, o, error)) << error;
  EXPECT_DOUBLE_EQ(o.make.sound.loudness.target_db, -20);
  EXPECT_TRUE(o.make.sound.loudness.compress);
  // o is not cleared between these parses, so this one is asked only about what its own option
  // sets.
  ASSERT_TRUE(parse({"--no-normalise", "a.mp4"}, o, error)) << error;
  EXPECT_FALSE(o.make.sound.loudness.enabled);
}

TEST(KommakeCommandLine, ClipMistakes) {
  struct Case {
    std::vector<const char*> args;
    const char* error;
  };
  // 7800 is a rate for --rate but not for a clip. The next rows refuse a clip rate above the
  // sound's, a clip rate equal to it when thinning is asked for, and thinning with no clip rate at
  // all; -41 is one past the lowest loudness.
  const Case cases[] = {
      {{"--clip-rate=7800", "a.mp4"}, "--clip-rate: '7800' is not 10400 or 15600"},
      {{"--clip-rate=10400", "--rate=7800", "a.mp4"},
       "--clip-rate: a 10400 Hz clip cannot be made from 7800 Hz sound"},
      {{"--clip-rate=15600", "--thin", "a.mp4"},
       "--clip-rate: a 15600 Hz clip cannot be made from 15600 Hz sound by thinning"},
      {{"--thin", "a.mp4"}, "--thin: only with --clip-rate 10400"},
      {{"--loudness=-41", "a.mp4"}, "--loudness: '-41' is not a number from -40 to 0"},
  };
  for (const Case& c : cases) {
    kommake::Options o;
    std::string error;
    EXPECT_FALSE(parse(c.args, o, error)) << c.args[0];
    EXPECT_EQ(error, c.error) << c.args[0];
  }
}

// Every --fps is taken for a clip as a source at that rate is: the same exact timing, on
// every route (15 a second, which leaves an odd share of 10400 Hz sound, plays at 14.02).
TEST(KommakeCommandLine, EveryFrameRateForAClip) {
  // In order these take the kept route twice, then the rate change and the thinning, as
  // CaptureMadeForAClip shows.
  const std::vector<const char*> routes[] = {
      {"--clip-rate=10400"}, {"--clip-rate=15600"}, {"--clip-rate=10400", "--rate=15600"},
      {"--clip-rate=10400", "--thin"}};
  for (const std::vector<const char*>& route : routes) {
    for (int fps = zaf::kMinFrameRate; fps <= zaf::kMaxFrameRate; ++fps) {
      // A named string, because args keeps its c_str() pointer, which must stay good until parse()
      // returns.
      const std::string fps_option = "--fps=" + std::to_string(fps);
      std::vector<const char*> args = route;
      args.insert(args.end(), {fps_option.c_str(), "a.mp4"});
      // The route's last option tells the four apart; the first is --clip-rate=10400 in three of
      // them.
      SCOPED_TRACE(std::string(route.back()) + " " + fps_option);
      kommake::Options o;
      std::string error;
      ASSERT_TRUE(parse(args, o, error)) << error;
      zaf::capture::CapturePlan asked, source;
      // Here the rate comes from --fps and the source's is given as 0; for the second plan it is
      // the other way round, over the same 10 s.
      ASSERT_TRUE(kommake::plan_for(o.make, 0, 10, asked, error)) << error;
      kommake::MakeSettings from_source = o.make;
      from_source.fps = 0;
      ASSERT_TRUE(kommake::plan_for(from_source, fps, 10, source, error)) << error;
      EXPECT_EQ(asked.block_size, source.block_size);
      EXPECT_EQ(asked.sample_rate, source.sample_rate);
      EXPECT_EQ(asked.frame_count, source.frame_count);
    }
  }
  kommake::Options o;
  std::string error;
  zaf::capture::CapturePlan plan;
  ASSERT_TRUE(parse({"--clip-rate=10400", "--fps=15", "a.mp4"}, o, error)) << error;
  ASSERT_TRUE(kommake::plan_for(o.make, 0, 10, plan, error)) << error;
  // 10400 / 15 is 693.33, so a frame has no whole share of the samples. The plan holds the time of
  // a frame, and its inverse is the rate played.
  EXPECT_EQ(zaf::capture::frame_rate_text(1 / plan.frame_seconds), "14.02");
}

}  // namespace
