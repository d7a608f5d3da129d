// zafmake's command line: what each option sets, the job options kept for --print-jobs,
// and the mistakes it refuses before any input is touched.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "zafmake/command_line.h"
#include "zafmake/media_step.h"

namespace {

using zafmake::Settings;

// Takes the arguments without the program's name, so a braced list in a test reads like the
// command line after "zafmake".
bool parse(std::vector<const char*> args, Settings& s, std::string& error) {
  return zafmake::parse_command_line(args, s, error);
}

// Mixes the two ways of giving a value, "--rate 15600" and "--filter=average", with short options
// in one command line, so that each form is seen to work beside the others. The "--" near the end
// is what lets "-b.kom" through as an input; before it, the leading dash would mark an option.
TEST(ZafmakeCommandLine, OptionsSetTheChain) {
  Settings s;
  std::string error;
  // Stops the test on a failure, with the parser's message, since the values below mean nothing
  // unless the parse succeeded.
  ASSERT_TRUE(parse({"--rate", "15600", "--filter=average", "--level=3", "--weights=8,16,4",
                     "--black", "3", "--white=5", "--volume=1.5", "--no-drift", "--start=2",
                     "--end", "1.5s", "-o", "out", "--keep", "--stage=zaf4", "-j", "3", "-q",
                     "--json", "-y", "-r", "a.kom", "--", "-b.kom"},
                    s, error))
      << error;
  EXPECT_EQ(s.rate, 15600);
  // The word given is kept as a number: average is 2.
  EXPECT_EQ(s.filter, 2);
  EXPECT_EQ(s.level, 3);
  EXPECT_EQ(s.weights[0], 8);
  EXPECT_EQ(s.weights[1], 16);
  EXPECT_EQ(s.weights[2], 4);
  EXPECT_EQ(s.black, 3);
  EXPECT_EQ(s.white, 5);
  EXPECT_EQ(s.volume, "1.5");
  EXPECT_TRUE(s.no_drift && s.keep && s.quiet && s.json && s.force && s.recursive);
  // A position is a frame or a time, told apart by its form: "2" is frame 2, while "1.5s" is a
  // time of 1.5 seconds.
  EXPECT_TRUE(s.start.set && !s.start.is_time);
  EXPECT_EQ(s.start.frame, 2);
  EXPECT_TRUE(s.end.set && s.end.is_time);
  EXPECT_DOUBLE_EQ(s.end.seconds, 1.5);
  EXPECT_EQ(s.output, "out");
  EXPECT_EQ(s.stage, zafmake::Stage::zaf4);
  EXPECT_EQ(s.jobs, 3);
  // Inputs before and after "--" land in one list, in the order given. The job options checked
  // next have a single spelling whatever was typed: "--black 3" becomes "--black=3", -q becomes
  // "--quiet" and -y becomes "--force".
  EXPECT_EQ(s.inputs, (std::vector<std::string>{"a.kom", "-b.kom"}));
  // Everything but -o, -j, -r, --print-jobs and the inputs goes into each job's command.
  EXPECT_EQ(s.job_options,
            (std::vector<std::string>{"--rate=15600", "--filter=average", "--level=3",
                                      "--weights=8,16,4", "--black=3", "--white=5",
                                      "--volume=1.5", "--no-drift", "--start=2", "--end=1.5s",
                                      "--keep", "--stage=zaf4", "--quiet", "--json",
                                      "--force"}));
  // Starts from fresh settings, so nothing of the first command line can show up in these job
  // options.
  Settings jobs;
  ASSERT_TRUE(parse({"--print-jobs", "-o", "out/", "-q", "a.kom"}, jobs, error)) << error;
  EXPECT_TRUE(jobs.print_jobs);
  // Of the options given here only -q shapes a job's own command; --print-jobs and -o are left
  // out, as job_command writes its own -o.
  EXPECT_EQ(jobs.job_options, std::vector<std::string>{"--quiet"});
}

// kommake's options for media inputs, and the positions as written, which kommake reads.
TEST(ZafmakeCommandLine, MediaOptionsGoToKommake) {
  Settings s;
  std::string error;
  ASSERT_TRUE(parse({"--fps=12", "--fill", "--start", "1.25s", "--end=40", "movie.mp4"}, s, error))
      << error;
  // The positions travel as text, "1.25s" and "40", not as parsed numbers. No --rate was given, so
  // the default 10400 appears both as --rate and as --clip-rate.
  EXPECT_EQ(zafmake::kommake_args(s, "media.mp4", "made.kom"),
            (std::vector<std::string>{"--rate", "10400", "--fps", "12", "--fill", "--first-frame",
                                      "1.25s", "--last-frame", "40", "--clip-rate", "10400", "media.mp4",
                                      "made.kom"}));
  // Here the options keep zafmake's own names, --start and --end, because these words are for
  // zafmake to read again; kommake's names appear only in kommake_args.
  EXPECT_EQ(s.job_options,
            (std::vector<std::string>{"--fps=12", "--fill", "--start=1.25s", "--end=40"}));
  Settings damaged;
  ASSERT_TRUE(parse({"--accept-damaged", "movie.mp4"}, damaged, error)) << error;
  EXPECT_EQ(zafmake::kommake_args(damaged, "m", "c"),
            (std::vector<std::string>{"--rate", "10400", "--accept-damaged", "--clip-rate", "10400", "m", "c"}));
  // --fill and --fit set the same choice and the later one wins, so only --fit reaches kommake.
  Settings plain;
  ASSERT_TRUE(parse({"--fill", "--fit", "movie.mp4"}, plain, error)) << error;
  EXPECT_EQ(zafmake::kommake_args(plain, "m", "c"),
            (std::vector<std::string>{"--rate", "10400", "--fit", "--clip-rate", "10400", "m", "c"}));
  // --duration as kommake takes it: a time after --first-frame (0 without --start), or a
  // frame count; the clock form as written; the luma's tone.
  const struct {
    // Each pair holds zafmake's options and the part of kommake's arguments they should become.
    // The input, the rates and the file names are the same for each pair, so the loop adds them.
    std::vector<const char*> zafmake;
    std::vector<std::string> kommake;
  } pieces[] = {
      {{"--start=0:01", "--duration=1s"}, {"--first-frame", "0:01", "--duration", "1s"}},
      {{"--duration=0:02.5"}, {"--first-frame", "0", "--duration", "0:02.5"}},
      {{"--start=30", "--duration=24"}, {"--first-frame", "30", "--frames", "24"}},
      {{"--preview=1:30"}, {"--first-frame", "1:30", "--frames", "1"}},
      {{"--gamma=1.8", "--brightness=-0.1", "--contrast=1.2"},
       {"--gamma=1.8", "--brightness=-0.1", "--contrast=1.2"}},
  };
  for (const auto& piece : pieces) {
    std::vector<const char*> args = piece.zafmake;
    // The input is needed for the parse to succeed, since a command line without one is refused.
    args.push_back("movie.mp4");
    Settings p;
    ASSERT_TRUE(parse(args, p, error)) << error;
    std::vector<std::string> expected = {"--rate", "10400"};
    // The piece sits between the leading --rate and the closing --clip-rate, so this checks the
    // place and order of the arguments as well as their text. For --preview=1:30 the whole is
    // --rate 10400 --first-frame 1:30 --frames 1 --clip-rate 10400 m c.
    expected.insert(expected.end(), piece.kommake.begin(), piece.kommake.end());
    expected.insert(expected.end(), {"--clip-rate", "10400", "m", "c"});
    EXPECT_EQ(zafmake::kommake_args(p, "m", "c"), expected) << piece.zafmake[0];
  }
  // The nearest values outside the range 1 to 255, one on each side.
  for (const char* fps : {"0", "256"}) {
    Settings bad;
    EXPECT_FALSE(parse({"--fps", fps, "movie.mp4"}, bad, error));
    EXPECT_EQ(error, std::string("--fps: '") + fps + "' is not a number from 1 to 255");
  }
}

// Each row is a command line that must be refused, with the exact message. The texts are compared
// whole, so rewording a message in the parser means changing its row here. Most rows carry an
// input, "a", so that the missing input is not what gets reported.
TEST(ZafmakeCommandLine, Mistakes) {
  struct Case {
    std::vector<const char*> args;
    const char* error;
  };
  // Several rows sit just past a limit. Black 8 and white 8 add up to 16 and leave no grey between
  // them. A volume of 0.0039 is refused since 0.0039 x 256 = 0.998 truncates to 0. "1.5" without
  // its "s" is neither a whole frame number nor a time, and 0:61 has too many seconds for the
  // clock form. --end=1.99s falls just before --start=2s.
  const Case cases[] = {
      {{}, "no input given"},
      {{"--rate=7800", "a"}, "--rate: '7800' is not 10400 or 15600"},
      {{"--filter=blur", "a"}, "--filter: 'blur' is not none, flicker or average"},
      {{"--stage=zaf6", "a"}, "--stage: 'zaf6' is not kom, zaf3, zaf4 or zaf5"},
      {{"--level=5", "a"}, "--level: '5' is not a number from 1 to 4"},
      {{"--weights=1,2", "a"}, "--weights: '1,2' is not three weights G,R,B"},
      {{"--weights=0,0,0", "a"}, "--weights: the weights add up to 0"},
      {{"--weights=1,2,300", "a"}, "--weights: '300' is not a number from 0 to 255"},
      {{"--black=8", "--white=8", "a"},
       "black level + white level is 16: no grey would be left between them"},
      {{"--volume=0", "a"}, "--volume: '0' is not a number from 0.004 to below 128"},
      {{"--volume=0.003", "a"}, "--volume: '0.003' is not a number from 0.004 to below 128"},
      {{"--volume=0.0039", "a"}, "--volume: '0.0039' is not a number from 0.004 to below 128"},
      {{"--volume=128", "a"}, "--volume: '128' is not a number from 0.004 to below 128"},
      {{"--volume=0x2", "a"}, "--volume: '0x2' is not a number from 0.004 to below 128"},
      {{"--volume=1e1", "a"}, "--volume: '1e1' is not a number from 0.004 to below 128"},
      {{"--start=-1", "a"}, "--start: '-1' is not a frame number or a time (1.5s, or [HH:]MM:SS[.ms])"},
      {{"--start=1.5", "a"}, "--start: '1.5' is not a frame number or a time (1.5s, or [HH:]MM:SS[.ms])"},
      {{"--end=0:61", "a"}, "--end: '0:61' is not a frame number or a time (1.5s, or [HH:]MM:SS[.ms])"},
      {{"--start=0:02", "--end=0:01.5", "a"}, "--end comes before --start"},
      {{"--duration=0", "a"}, "--duration: the duration must be more than 0"},
      {{"--duration=0:00", "a"}, "--duration: the duration must be more than 0"},
      {{"--end=2s", "--duration=1s", "a"}, "--duration and --end both say where the clip ends; give one"},
      {{"--gamma=11", "a"}, "--gamma: '11' is not a number from 0.1 to 10"},
      {{"--brightness=+2", "a"}, "--brightness: '+2' is not a number from -1 to 1"},
      {{"--contrast=x", "a"}, "--contrast: 'x' is not a number from 0 to 10"},
      {{"--colour", "--contrast=2", "a"},
       "--gamma, --brightness and --contrast shape the luma of the four greys, which --colour "
       "does without"},
      {{"--preview=1.5", "a"}, "--preview: '1.5' is not a frame number or a time (1.5s, or [HH:]MM:SS[.ms])"},
      {{"--preview=1s", "--start=2", "a"},
       "--preview draws one frame and makes no clip: it does not go with --start, --end, "
       "--duration, --keep or --stage"},
      {{"--preview=1s", "--stage=kom", "a"},
       "--preview draws one frame and makes no clip: it does not go with --start, --end, "
       "--duration, --keep or --stage"},
      {{"--scale=2", "a"}, "--scale and --aspect draw the preview: they go with --preview"},
      {{"--preview=0", "--scale=9", "a"}, "--scale: '9' is not a number from 1 to 8"},
      {{"--preview=0", "--aspect=tall", "a"}, "--aspect: 'tall' is not screen or square"},
      {{"--start=10", "--end=9", "a"}, "--end comes before --start"},
      {{"--start=2s", "--end=1.99s", "a"}, "--end comes before --start"},
      {{"--thin", "--rate=15600", "a"},
       "--thin makes 10400 Hz sound; it does not go with --rate 15600"},
      {{"--thin", "--volume=2", "a"}, "--thin has no volume setting; --volume needs adpdec"},
      {{"-j", "0", "a"}, "-j: '0' is not a number from 1 to 1024"},
      {{"--print-jobs", "--json", "a"},
       "--json does not go with --print-jobs, which prints shell commands"},
      {{"--max-input-size=4X", "a"}, "--max-input-size: '4X' is not a size such as 4G or 500M"},
      {{"--max-input-size", "99999999999999999999", "a"},
       "--max-input-size: '99999999999999999999' is more than the largest size, 4194304T"},
      {{"-o", "", "a"}, "option '-o' needs a value"},
      {{"--frames=3", "a"}, "unknown option '--frames=3'"},
  };
  // Settings and error are new for each row, so neither a value nor a message left by one row can
  // make the next one pass. The checks are EXPECT, not ASSERT, so one bad row does not hide those
  // after it.
  for (const Case& c : cases) {
    Settings s;
    std::string error;
    EXPECT_FALSE(parse(c.args, s, error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

// The values at the edges of what each option takes, each taken as given.
TEST(ZafmakeCommandLine, EdgesTaken) {
  // Holds a command line that must be accepted and the job options it should leave, which shows
  // that the value is passed on as written and not rounded or reformatted.
  struct Case {
    std::vector<const char*> args;
    std::vector<std::string> job_options;
  };
  // 0.00390625 is 1/256 and is taken although the message for a refused volume speaks of 0.004,
  // because x 256 it is exactly 1. At the other end 127.999 x 256 = 32767.7, which truncates to
  // 32767 and still fits.
  const Case cases[] = {
      // One frame: --end names the last frame kept.
      {{"--start=5", "--end=5", "a"}, {"--start=5", "--end=5"}},
      {{"--start=0", "--end=0", "a"}, {"--start=0", "--end=0"}},
      // adpdec keeps the factor x 256, truncated: 1/256 is its least, 32767/256 its most.
      {{"--volume=0.00390625", "a"}, {"--volume=0.00390625"}},
      {{"--volume=0.004", "a"}, {"--volume=0.004"}},
      {{"--volume=127.999", "a"}, {"--volume=127.999"}},
      {{"--max-input-size=4194304T", "a"}, {"--max-input-size=4194304T"}},
  };
  for (const Case& c : cases) {
    Settings s;
    std::string error;
    // The first argument names the row when a check fails.
    EXPECT_TRUE(parse(c.args, s, error)) << c.args[0] << ": " << error;
    EXPECT_EQ(s.job_options, c.job_options) << c.args[0];
  }
}

// Looks only for each option's name somewhere in the help; the wording around it is held by the
// next test. An option added to this list must be in the help text as well.
TEST(ZafmakeCommandLine, HelpListsEveryOption) {
  const std::string help = zafmake::help_text();
  for (const char* name : {"--rate", "--thin", "--filter", "--level", "--weights", "--black",
                           "--white", "--gamma", "--brightness", "--contrast", "--colour", "--dither",
                           "--volume", "--no-drift", "--start", "--end", "--duration", "--preview",
                           "--scale", "--aspect", "--output",
                           "--keep", "--stage", "--jobs", "--quiet", "--json", "--force",
                           "--recursive", "--print-jobs", "--help", "--version"})
    EXPECT_NE(help.find(name), std::string::npos) << name;
}

// The help as it has always been printed, byte for byte, though the table it is made from
// lives in the chain library (where the page's module reads it too).
TEST(ZafmakeCommandLine, HelpIsUnchanged) {
  // The path starts from the source folder, so the test does not depend on where it is run. Binary
  // mode keeps line ends as they are in the file, which a byte for byte comparison needs.
  std::ifstream in(std::string(ZAF_SOURCE_DIR) + "/zafmake/tests/data/help.txt", std::ios::binary);
  // Without this stop a missing file would read as an empty text and look like a change in the
  // help.
  ASSERT_TRUE(in) << "zafmake/tests/data/help.txt";
  // The braces matter: with parentheses this line could be read as the declaration of a function,
  // not as a string filled from the file.
  const std::string expected{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // An intended change to the help has to be made in help.txt too, down to spaces and the last
  // line end.
  EXPECT_EQ(zafmake::help_text(), expected);
}

}  // namespace
