// zafplay --play in a real window, on a virtual X server of the test's own with SDL's
// silent sound driver: the picture in the window against the clip's frames, space and
// Escape pressed in it, and what the run prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "zafplay/tests/clips.h"
#include "zafplay/tests/background.h"
#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/fixtures.h"
#include "tests/support/x_session.h"
#include "tests/support/xwd_image.h"

namespace {

using namespace zafplay_test;
using zaftest::sleep_ms;
using zaftest::TempDir;
using zaftest::XServer;
using Picture = zaftest::XwdImage;

constexpr int kWidth = 96, kHeight = 92;  // pixels of a frame
constexpr int kRowBytes = 24;             // four 2-bit pixels a byte
constexpr int kScale = 4;                 // the window's default pixel size
constexpr uint32_t kGreys[4] = {0x000000, 0x555555, 0xAAAAAA, 0xFFFFFF};

// Level 0..3 of pixel (x, y), the leftmost pixel of a byte in its top bits.
int level(const Bytes& frame, int x, int y) {
  return (frame[size_t(y * kRowBytes + x / 4)] >> (6 - 2 * (x % 4))) & 3;
}

// Where the window differs from frame at kScale ("" when it does not); counts the
// frame's pixels of each level.
std::string differences(const Picture& p, const Bytes& frame, int (&levels)[4]) {
  if (p.width != kWidth * kScale || p.height != kHeight * kScale)
    return "the window is " + std::to_string(p.width) + " x " + std::to_string(p.height);
  std::string text;
  int wrong = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const int l = level(frame, x / kScale, y / kScale);
      if (x % kScale == 0 && y % kScale == 0) ++levels[l];
      if (p.at(x, y) != kGreys[l] && ++wrong <= 5) {
        char line[80];
        std::snprintf(line, sizeof line, "(%d, %d) is %06X, not %06X\n", x, y, p.at(x, y),
                      kGreys[l]);
        text += line;
      }
    }
  if (wrong > 0) text += std::to_string(wrong) + " pixels differ\n";
  return text;
}

class ZafplayWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string missing = zaftest::x_tools_missing();
    if (!missing.empty()) GTEST_SKIP() << missing;
    ASSERT_EQ(server_.start(), "");
  }

  // zafplay in dir_ with the server as its display and SDL's silent sound driver (or
  // another one named). A sanitizer build's leak checker is told, by the suppressions the
  // test run sets, to pass over what the window and sound libraries keep until exit.
  Background start_zafplay(const std::vector<std::string>& args,
                           const std::string& audio_driver = "dummy") {
    return Background("zafplay", args, dir_.path(),
                      {"DISPLAY=" + server_.display(), "SDL_AUDIODRIVER=" + audio_driver,
                       "SDL_VIDEODRIVER", "WAYLAND_DISPLAY"},
                      scratch_.path());
  }

  // Waits up to five seconds for the window's title to become title; the last one seen.
  std::string wait_title(const std::string& window, const std::string& title) {
    std::string seen;
    for (int waited = 0; waited < 5000; waited += 20) {
      seen = server_.tool("xdotool getwindowname " + window);
      if (!seen.empty() && seen.back() == '\n') seen.pop_back();
      if (seen == title) break;
      sleep_ms(20);
    }
    return seen;
  }

  // Waits up to five seconds for the window to show frame (at kScale, square pixels).
  std::string wait_picture(const std::string& window, const Bytes& frame) {
    std::string wrong = "no screenshot";
    Picture p;
    for (int tries = 0; tries < 100 && !wrong.empty(); ++tries) {
      if (tries > 0) sleep_ms(50);
      int counted[4] = {};
      if (screenshot(window, p)) wrong = differences(p, frame, counted);
    }
    return wrong;
  }

  // The id of zafplay's window, waiting for it while zafplay runs; "" when none came.
  std::string find_window(Background& run, const std::string& title) {
    for (int waited = 0; waited < 20000 && run.running(); waited += 50) {
      const std::string ids = server_.tool("xdotool search --onlyvisible --name '^" + title + "'");
      if (!ids.empty()) return ids.substr(0, ids.find('\n'));
      sleep_ms(50);
    }
    return "";
  }

  bool screenshot(const std::string& window, Picture& p) {
    const std::string path = scratch_.file("window.xwd");
    int status = 0;
    server_.tool("xwd -silent -id " + window + " -out " + path, &status);
    return status == 0 && zaftest::read_xwd(zaftest::read_file(path), p).empty();
  }

  XServer server_;
  TempDir dir_, scratch_;
};

TEST_F(ZafplayWindow, ShowsTheFirstFramePausesOnSpaceAndStopsOnEscape) {
  // One frame a second: A for three seconds, then B; the run would end a second later.
  const Bytes a = pattern_frame(1), b = pattern_frame(2);
  std::vector<Bytes> sounds;
  for (int i = 0; i < 4; ++i) sounds.push_back(Bytes{0x08, 0x19, 0x2A, 0x3B, 0x4C, uint8_t(i)});
  zaftest::write_file(dir_.file("clip.zaf"),
                      make_zaf5(10400, 6, sounds,
                                {literal_payload(a), copy_payload(), copy_payload(),
                                 literal_payload(b)}));
  Background run = start_zafplay({"--play", "--fps=1", "--aspect=square", "clip.zaf"});
  const std::string window = find_window(run, "zafplay - clip\\.zaf - frame 1 / 4$");
  ASSERT_NE(window, "") << "no window came up";

  // The first frame, each pixel a square of four, in the export's greys.
  Picture p;
  int levels[4] = {};
  std::string wrong = "no screenshot";
  for (int tries = 0; tries < 40 && !wrong.empty(); ++tries) {
    if (tries > 0) sleep_ms(50);
    int counted[4] = {};
    if (screenshot(window, p)) wrong = differences(p, a, counted);
    if (wrong.empty()) std::copy(counted, counted + 4, levels);
  }
  ASSERT_EQ(wrong, "") << "the window does not show the first frame";
  for (int l = 0; l < 4; ++l) EXPECT_GT(levels[l], 0) << "no pixel of level " << l;
  const auto first_seen = std::chrono::steady_clock::now();

  // Paused, the clip neither moves on to B nor ends, well past the time it would have.
  server_.tool("xdotool key --window " + window + " space");
  while (std::chrono::steady_clock::now() - first_seen < std::chrono::seconds(5) && run.running())
    sleep_ms(50);
  ASSERT_TRUE(run.running()) << "the run ended: space did not pause it";
  ASSERT_TRUE(screenshot(window, p));
  int counted[4] = {};
  EXPECT_EQ(differences(p, a, counted), "") << "the picture moved on while paused";

  server_.tool("xdotool key --window " + window + " Escape");
  bool timed_out = false;
  const zaftest::RunResult r = run.finish(10000, timed_out);
  ASSERT_FALSE(timed_out) << "Escape did not stop the run";
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "kind: ZAF5 (run-coded frames with sound)\n"
            "frames: 4\n"
            "frame rate: 866.67 per second (from the sound)\n"
            "sound: 10400 Hz, 6-byte blocks (12 samples of 4 bits)\n"
            "duration: 0.00 s\n"
            "bytes per frame: 1148.0 on average, 44 to 2252\n");
}

TEST_F(ZafplayWindow, HoldsTheLastFrameForItsTimeThenEnds) {
  // A for a second, then B for a second: B can be paused like any other frame, and once
  // resumed the run ends by itself.
  const Bytes a = pattern_frame(3), b = pattern_frame(4);
  const std::vector<Bytes> sounds = {times(6, 0x88), times(6, 0x77)};
  zaftest::write_file(dir_.file("two frames"),
                      make_zaf5(10400, 6, sounds, {literal_payload(a), literal_payload(b)}));
  Background run = start_zafplay({"-p", "two frames", "--fps=1", "--aspect=square"});
  const std::string window = find_window(run, "zafplay - two frames - frame");
  ASSERT_NE(window, "") << "no window came up";

  Picture p;
  std::string wrong = "no screenshot";
  for (int tries = 0; tries < 200 && !wrong.empty() && run.running(); ++tries) {
    int counted[4] = {};
    if (screenshot(window, p)) wrong = differences(p, b, counted);
    if (!wrong.empty()) sleep_ms(20);
  }
  ASSERT_EQ(wrong, "") << "the last frame was never shown";
  const auto last_seen = std::chrono::steady_clock::now();
  server_.tool("xdotool key --window " + window + " space");
  while (std::chrono::steady_clock::now() - last_seen < std::chrono::seconds(2) && run.running())
    sleep_ms(50);
  ASSERT_TRUE(run.running()) << "the run ended: the last frame was not held";
  server_.tool("xdotool key --window " + window + " space");

  bool timed_out = false;
  const zaftest::RunResult r = run.finish(10000, timed_out);
  ASSERT_FALSE(timed_out) << "the run did not end at the end of the clip";
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "kind: ZAF5 (run-coded frames with sound)\n"
            "frames: 2\n"
            "frame rate: 866.67 per second (from the sound)\n"
            "sound: 10400 Hz, 6-byte blocks (12 samples of 4 bits)\n"
            "duration: 0.00 s\n"
            "bytes per frame: 2252\n");
}

// Paused, the arrows step a frame back and forth and Home goes to the start; the title
// shows the frame and the pause all along.
TEST_F(ZafplayWindow, StepsWhilePausedAndGoesHome) {
  const Bytes a = pattern_frame(5), b = pattern_frame(6), c = pattern_frame(7);
  zaftest::write_file(dir_.file("abc.zaf"),
                      make_zaf4(0, {literal_payload(a), literal_payload(b), literal_payload(c)}));
  Background run = start_zafplay({"--play", "--fps=0.2", "--aspect=square", "abc.zaf"});
  const std::string window = find_window(run, "zafplay - abc\\.zaf - frame 1 / 3$");
  ASSERT_NE(window, "") << "no window came up";
  ASSERT_EQ(wait_picture(window, a), "");

  server_.tool("xdotool key --window " + window + " space");
  EXPECT_EQ(wait_title(window, "zafplay - abc.zaf - frame 1 / 3 (paused)"),
            "zafplay - abc.zaf - frame 1 / 3 (paused)");
  struct Step {
    const char* key;
    const Bytes* frame;
    const char* title;
  };
  const Step steps[] = {
      {"Right", &b, "zafplay - abc.zaf - frame 2 / 3 (paused)"},
      {"Right", &c, "zafplay - abc.zaf - frame 3 / 3 (paused)"},
      {"Right", &c, "zafplay - abc.zaf - frame 3 / 3 (paused)"},  // the last frame stays
      {"Left", &b, "zafplay - abc.zaf - frame 2 / 3 (paused)"},
      {"Home", &a, "zafplay - abc.zaf - frame 1 / 3 (paused)"},
      {"Left", &a, "zafplay - abc.zaf - frame 1 / 3 (paused)"},  // the first frame stays
      {"Right", &b, "zafplay - abc.zaf - frame 2 / 3 (paused)"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.title);
    server_.tool("xdotool key --window " + window + " " + step.key);
    EXPECT_EQ(wait_title(window, step.title), step.title);
    EXPECT_EQ(wait_picture(window, *step.frame), "");
  }
  server_.tool("xdotool key --window " + window + " space");
  EXPECT_EQ(wait_title(window, "zafplay - abc.zaf - frame 2 / 3"), "zafplay - abc.zaf - frame 2 / 3");
  server_.tool("xdotool key --window " + window + " Escape");
  bool timed_out = false;
  const zaftest::RunResult r = run.finish(10000, timed_out);
  ASSERT_FALSE(timed_out);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
}

// By default the window has the shape of the screen the clips were made for: each pixel
// 5:4 wide. Without a sound device the picture plays alone, said once; --mute asks for no
// sound device at all.
TEST_F(ZafplayWindow, ScreenShapeAndNoSoundDevice) {
  zaftest::write_file(dir_.file("clip.zaf"),
                      make_zaf5(10400, 6, {times(6, 0x88), times(6, 0x99)},
                                {literal_payload(pattern_frame(8)), copy_payload()}));
  struct Case {
    std::vector<std::string> args;
    std::string audio_driver, err;
  };
  const Case cases[] = {
      {{"--play", "--fps=2", "clip.zaf"}, "no-such-driver",
       "zafplay: no sound device; playing without sound\n"},
      {{"--play", "--fps=2", "--mute", "clip.zaf"}, "no-such-driver", ""},
  };
  for (const Case& c : cases) {
    Background run = start_zafplay(c.args, c.audio_driver);
    const std::string window = find_window(run, "zafplay - clip\\.zaf - frame");
    ASSERT_NE(window, "") << "no window came up";
    Picture p;
    ASSERT_TRUE(screenshot(window, p));
    EXPECT_EQ(p.width, 120 * kScale);
    EXPECT_EQ(p.height, kHeight * kScale);
    bool timed_out = false;
    const zaftest::RunResult r = run.finish(10000, timed_out);
    ASSERT_FALSE(timed_out) << "the clip did not play to its end";
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, c.err);
  }
}

// A capture plays in colour, with its sound decoded beside the frames.
TEST_F(ZafplayWindow, PlaysACaptureInColour) {
  zaftest::KomCapture c;
  c.frame_count = 2;
  c.block_size = 650;
  c.rate_code = 3;  // 10400 Hz: 8 frames a second
  for (int i = 0; i < 2; ++i) {
    zaftest::KomFrame f;
    zaftest::set_colour(f.palette, 0, 15, 3, 9);  // green 15, red 3, blue 9
    c.frames.push_back(f);
  }
  c.sound = zaftest::varied_bytes(2 * 650);
  zaftest::write_file(dir_.file("take.kom"), zaftest::make_kom(c));
  Background run = start_zafplay({"--play", "--fps=1", "--aspect=square", "take.kom"});
  const std::string window = find_window(run, "zafplay - take\\.kom - frame");
  ASSERT_NE(window, "") << "no window came up";
  Picture p;
  bool coloured = false;
  for (int tries = 0; tries < 100 && !coloured; ++tries) {
    if (tries > 0) sleep_ms(50);
    coloured = screenshot(window, p) && p.width == kWidth * kScale &&
               p.at(10, 10) == 0x33FF99u && p.at(p.width - 1, p.height - 1) == 0x33FF99u;
  }
  EXPECT_TRUE(coloured) << "the window shows " << std::hex << p.at(10, 10);
  bool timed_out = false;
  const zaftest::RunResult r = run.finish(10000, timed_out);
  ASSERT_FALSE(timed_out);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
}

}  // namespace
