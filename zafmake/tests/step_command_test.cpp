// The programs and argument lists zafmake runs for the steps of a plan: the sound route to
// each clip rate, and every step's options and file names.
#include "zafmake/step_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zafmake/chain_options.h"
#include "zafmake/media_step.h"

namespace {

namespace chain = zaf::chain;

// The step that sound_step picks is checked by program name and by options alone, without file
// names. Equal rates leave adpdec with no rate options, while differing rates need both ends: 7800
// to 10400 Hz gives -I7.8 and -F10.4, so Hz in the settings become kHz on the command line.
TEST(ZafmakeStepCommand, SoundRouteToEachClipRate) {
  struct Case {
    int capture_rate, clip_rate;
    // A request rather than a choice of program: it selects adpthin for 15600 to 10400 Hz, and a
    // 7800 Hz capture still goes to adpdec.
    bool thin;
    // Kept as text and passed on as typed, so "2.5" becomes -V2.5; an empty string adds no -V.
    std::string volume;
    bool no_drift;
    const char* program;
    std::vector<std::string> options;
  };
  const Case cases[] = {
      {7800, 10400, false, "", false, "adpdec", {"-I7.8", "-F10.4"}},
      {7800, 15600, false, "", false, "adpdec", {"-I7.8", "-F15.6"}},
      {10400, 10400, false, "", false, "adpdec", {}},
      {10400, 15600, false, "", false, "adpdec", {"-I10.4", "-F15.6"}},
      {15600, 10400, false, "", false, "adpdec", {"-I15.6", "-F10.4"}},
      {15600, 15600, false, "", false, "adpdec", {}},
      {15600, 10400, true, "", false, "adpthin", {}},
      {15600, 10400, true, "", true, "adpthin", {"-C"}},
      // Thinning makes 10400 Hz of 15600 Hz only; other captures keep adpdec's rate change.
      {7800, 10400, true, "", false, "adpdec", {"-I7.8", "-F10.4"}},
      {15600, 10400, false, "2.5", true, "adpdec", {"-I15.6", "-F10.4", "-V2.5", "-C"}},
  };
  for (const Case& c : cases) {
    // Fresh settings for each case, so that a volume or flag from one row cannot leak into the
    // next.
    zafmake::Settings s;
    s.rate = c.clip_rate;
    s.thin = c.thin;
    s.volume = c.volume;
    s.no_drift = c.no_drift;
    const chain::Step route = chain::sound_step(c.capture_rate, zafmake::chain_options(s));
    EXPECT_EQ(chain::step_name(route), c.program) << c.capture_rate << " -> " << c.clip_rate;
    EXPECT_EQ(zafmake::step_options(route), c.options) << c.capture_rate << " -> " << c.clip_rate;
  }
  // The clip rate shows in the program name, not in an option: 10400 Hz is the plain name and
  // 15600 Hz adds a suffix.
  EXPECT_EQ(chain::step_name(chain::ZafplsStep{10400}), "zafpls");
  EXPECT_EQ(chain::step_name(chain::ZafplsStep{15600}), "zafpls-15600");
}

// For a media file each picture setting must land in just one of the two commands, or it would be
// applied twice. Without --colour kommake takes them all and kom2zaf gets none; with it, kommake
// keeps --colour and --dither while weights and levels move to kom2zaf.
TEST(ZafmakeStepCommand, MediaPictureOptionsGoToKommakeUnlessColour) {
  // The options, the kom2zaf options for a capture and for a media file, and kommake's.
  struct Case {
    std::vector<const char*> args;
    std::vector<std::string> capture, media, kommake;
  };
  const Case cases[] = {
      {{}, {}, {}, {}},
      {{"--black=3", "--white=5", "--weights=1,2,3"},
       {"-g1", "-r2", "-b3", "-k3", "-w5"}, {}, {"--black=3", "--white=5", "--weights=1,2,3"}},
      {{"--dither", "--white=2"}, {"-w2"}, {}, {"--dither", "--white=2"}},
      // The 256-colour capture: levels 0 and 0 unless given, all settings to kom2zaf.
      {{"--colour"}, {}, {"-k0", "-w0"}, {"--colour"}},
      {{"--colour", "--dither", "--black=4", "--white=4"}, {"-k4", "-w4"}, {"-k4", "-w4"}, {"--colour", "--dither"}},
      {{"--colour", "--weights=9,8,7", "--white=1"},
       {"-g9", "-r8", "-b7", "-w1"}, {"-g9", "-r8", "-b7", "-k0", "-w1"}, {"--colour"}},
  };
  for (const Case& c : cases) {
    // A copy, because the table is const and the command line still needs its input name at the
    // end.
    std::vector<const char*> args = c.args;
    args.push_back("in");
    zafmake::Settings s;
    std::string error;
    ASSERT_TRUE(zafmake::parse_command_line(args, s, error)) << error;
    // The flag tells chain_options whether the input is media. With --colour --white=1 a capture
    // yields only -w1, but media yields -k0 -w1, the ungiven black level being spelled out as 0.
    EXPECT_EQ(zafmake::step_options(zafmake::chain_options(s, false).picture), c.capture) << c.args.size();
    EXPECT_EQ(zafmake::step_options(zafmake::chain_options(s, true).picture), c.media) << c.args.size();
    // The picture options belong between the two rates, and the file names come last; both rates
    // are 10400 here because no case sets one.
    std::vector<std::string> kommake = {"--rate", "10400"};
    kommake.insert(kommake.end(), c.kommake.begin(), c.kommake.end());
    kommake.insert(kommake.end(), {"--clip-rate", "10400", "in.mp4", "in.kom"});
    EXPECT_EQ(zafmake::kommake_args(s, "in.mp4", "in.kom"), kommake) << c.args.size();
  }
}

TEST(ZafmakeStepCommand, EveryStepWithItsFiles) {
  chain::Kom2zafStep picture;
  picture.weights = {{1, 2, 3}};
  picture.black = 5;
  // Zero is a value, not "unset": it must still appear as -w0, as filter 0 below must appear as
  // -M0. A field left alone, like black in white_only, adds no option.
  picture.white = 0;
  chain::Kom2zafStep white_only;
  white_only.white = 9;
  chain::ZafcvStep coding;
  coding.filter = 0;
  coding.level = 2;
  struct Case {
    chain::Step step;
    const char* program;
    std::vector<std::string> args;
  };
  // The fixed file names link the steps: zafcv writes the chain4.ZAF and adpthin the chain.pcm
  // that zafpls then reads. A trim has no program to run, so its name and arguments are empty.
  const Case cases[] = {
      {chain::TrimStep{{2, 5}}, "", {}},
      {chain::Kom2zafStep{}, "kom2zaf", {"chain.kom"}},
      {picture, "kom2zaf", {"-g1", "-r2", "-b3", "-k5", "-w0", "chain.kom"}},
      {white_only, "kom2zaf", {"-w9", "chain.kom"}},
      {chain::ZafcvStep{}, "zafcv", {"chain.ZAF", "chain4.ZAF"}},
      {coding, "zafcv", {"-M0", "-L2", "chain.ZAF", "chain4.ZAF"}},
      {chain::PcmliftStep{}, "pcmlift", {"chain.kom", "chain.adp"}},
      {chain::AdpthinStep{true}, "adpthin", {"-C", "chain.adp", "chain.pcm"}},
      {chain::ZafplsStep{15600}, "zafpls-15600", {"chain4.ZAF", "chain.pcm", "chain5.ZAF"}},
  };
  for (const Case& c : cases) {
    const zafmake::StepCommand command = zafmake::step_command(c.step);
    EXPECT_EQ(command.program, c.program);
    EXPECT_EQ(command.args, c.args) << c.program;
  }
}

}  // namespace
