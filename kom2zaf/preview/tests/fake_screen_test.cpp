// kom2zaf run over the scripted platform: how the keys step, pause and stop a run, when
// the display mode comes back, and that the clip written is the one written with no
// preview at all. The platform's calls show in the console text as "[entry]".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kom2zaf/preview/tests/capture_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

namespace {

using zaftest::ChildResult;
using zaftest::ChildSetup;

const std::string kSave = "[get_mode]";  // before the command line is read
const std::string kOpen = "[set_mode:13][get_mode][dac:1:24:24:24][dac:2:40:40:40][dac:3:48:48:48]";
const std::string kRestore = "[set_mode:03]";
const std::string kUsage = "kom2zaf -- KOM3 to ZAF  Format Converter  by Quenzi.\n\n";

std::string summary(int frames, int rate) {
  return std::string(15, '\n') + "clip.ZAF\nframes = " + std::to_string(frames) + "\n" +
         std::to_string(rate) + " frames/sec\n\n";
}

struct FakeRun {
  ChildResult result;
  zaftest::Bytes clip;
};

class FakeScreenTest : public ::testing::Test {
 protected:
  // Writes the capture as clip.kom and runs kom2zaf on it over the scripted platform, the
  // platform's calls echoed into standard output.
  FakeRun run(const std::vector<std::string>& words, std::vector<std::string> args,
              const zaftest::Bytes& capture) {
    zaftest::write_file(dir_.file("clip.kom"), capture);
    ChildSetup setup;
    setup.path = KOM2ZAF_FAKE_SCREEN;
    setup.args = words;
    setup.args.push_back("echo:stdout");
    setup.args.push_back("--");
    setup.args.insert(setup.args.end(), args.begin(), args.end());
    setup.cwd = dir_.path();
    FakeRun r;
    r.result = zaftest::run_child(setup, scratch_.path());
    r.clip = zaftest::read_file(dir_.file("clip.ZAF"));
    return r;
  }

  // The clip kom2zaf writes with no preview when told to end at frame `last`.
  zaftest::Bytes reference(std::vector<std::string> args, int last) {
    args.push_back("-e" + std::to_string(last));
    zaftest::TempDir dir;
    zaftest::write_file(dir.file("clip.kom"), zaftest::read_file(dir_.file("clip.kom")));
    zaftest::RunResult r = zaftest::run_program("kom2zaf", args, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    return zaftest::read_file(dir.file("clip.ZAF"));
  }

  zaftest::TempDir dir_, scratch_;
};

struct KeyRun {
  const char* name;
  std::vector<std::string> words;
  std::vector<std::string> args;
  std::string option_lines;
  int frames_in_capture;
  std::string frame_loop;  // console text of the frame loop, platform calls included
  int frames_written;
  int same_as_end;  // the -e value of a run with no preview that writes the same clip
};

TEST_F(FakeScreenTest, KeysPauseStepAndStopTheRun) {
  const KeyRun cases[] = {
      {"each space after the first advances one frame and pauses again",
       {"key:32", "key:32/5", "key:32/5", "key:27/5", "ctrl:held"},
       {"clip.kom"},
       "",
       5,
       "[read:32]0\r[ctrl+][read:32]1\r[ctrl+][read:32]2\r[ctrl+][read:27]",
       3,
       2},
      {"a letter ends the pause, is dropped at the next index, and the run goes on",
       {"key:32", "key:97/3", "ctrl:held"},
       {"clip.kom"},
       "",
       3,
       "[read:32]0\r[ctrl+][read:97]1\r[ctrl+]2\r[ctrl+]",
       3,
       2},
      {"escape ends the pause; the frame in progress is written, then the run ends",
       {"key:32", "key:27/3", "ctrl:held"},
       {"clip.kom"},
       "",
       3,
       "[read:32]0\r[ctrl+][read:27]",
       1,
       0},
      {"escape while frames are skipped leaves the header only",
       {"key:27/2", "ctrl:held"},
       {"-s3", "clip.kom"},
       "Start frame = 3\n",
       5,
       "0\r1\r[read:27]",
       0,
       2},
      {"two characters of one key are judged one per index",
       {"key:0", "key:59", "ctrl:held"},
       {"clip.kom"},
       "",
       3,
       "[read:0]0\r[ctrl+][read:59]1\r[ctrl+]2\r[ctrl+]",
       3,
       2},
  };
  for (const KeyRun& c : cases) {
    SCOPED_TRACE(c.name);
    FakeRun r = run(c.words, c.args,
                    zaftest::make_kom(previewtest::make_capture(c.frames_in_capture, 4, 560)));
    EXPECT_EQ(r.result.status, 0);
    EXPECT_EQ(r.result.err, "");
    EXPECT_EQ(r.result.out, kSave + c.option_lines + kOpen + summary(c.frames_in_capture, 14) +
                                c.frame_loop + kRestore);
    EXPECT_EQ(previewtest::zaf3_frames(r.clip), c.frames_written);
    // The same clip as a run with no preview that ends where the keys stopped this one.
    EXPECT_EQ(r.clip, reference(c.args, c.same_as_end));
  }
}

// Each wait reads the clock after testing Ctrl, until the slot at 14 frames per second
// changes: hundredths 1..7 are slot 0, 8 starts slot 1, 15 slot 2.
TEST_F(FakeScreenTest, ConvertedFramesWaitForTheirSlotAndSkippedFramesDoNot) {
  FakeRun r = run({}, {"-s1", "clip.kom"}, zaftest::make_kom(previewtest::make_capture(3, 4, 560)));
  auto wait = [](int from, int to) {
    std::string text;
    for (int h = from; h <= to; ++h) text += "[ctrl][clock:" + std::to_string(h) + "]";
    return text;
  };
  EXPECT_EQ(r.result.status, 0);
  EXPECT_EQ(r.result.out, kSave + "Start frame = 1\n" + kOpen + summary(3, 14) + "0\r1\r" +
                              wait(1, 8) + "2\r" + wait(9, 15) + kRestore);
  EXPECT_EQ(previewtest::zaf3_frames(r.clip), 2);
}

TEST_F(FakeScreenTest, WithoutTheGraphicsModeTheRunGoesOnAsWithNoPreview) {
  FakeRun r = run({"nographics", "key:27", "key:32"}, {"clip.kom"},
                  zaftest::make_kom(previewtest::make_capture(3, 4, 560)));
  EXPECT_EQ(r.result.status, 0);
  EXPECT_EQ(r.result.out,
            kSave + "[set_mode:13][get_mode]" + summary(3, 14) + "0\r1\r2\r" + kRestore);
  EXPECT_EQ(r.clip, reference({"clip.kom"}, 2));
}

struct ExitCase {
  const char* name;
  std::vector<std::string> args;
  zaftest::Bytes capture;
  int status;
  std::string err;  // platform calls included, in order with the message
  int frames_written;
};

TEST_F(FakeScreenTest, DisplayModeComesBackBeforeEveryMessage) {
  zaftest::Bytes cut = zaftest::make_kom(previewtest::make_capture(3, 4, 560));
  cut.resize(cut.size() - 9216 - 100);  // inside the pixels of frame 1
  const ExitCase cases[] = {
      {"usage text", {}, {}, 0, kSave + kRestore + kUsage, -1},
      {"fatal message before the preview opens",
       {"missing"},
       {},
       1,
       kSave + kRestore + "file not found.\n",
       -1},
      {"fatal message while the preview is on",
       {"clip.kom"},
       cut,
       1,
       kSave + kOpen + "[ctrl+]" + kRestore + "input file too short.\n",
       1},
  };
  for (const ExitCase& c : cases) {
    SCOPED_TRACE(c.name);
    zaftest::TempDir dir;
    ChildSetup setup;
    setup.path = KOM2ZAF_FAKE_SCREEN;
    setup.args = {"echo:stderr", "ctrl:held", "--"};
    setup.args.insert(setup.args.end(), c.args.begin(), c.args.end());
    setup.cwd = dir.path();
    if (!c.capture.empty()) zaftest::write_file(dir.file("clip.kom"), c.capture);
    ChildResult r = zaftest::run_child(setup, scratch_.path());
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
    if (c.frames_written >= 0) {
      EXPECT_EQ(previewtest::zaf3_frames(zaftest::read_file(dir.file("clip.ZAF"))),
                c.frames_written);
    }
  }
}

}  // namespace
