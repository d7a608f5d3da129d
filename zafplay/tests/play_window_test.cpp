// zafplay --play in a real window, on a virtual X server of the test's own with SDL's
// silent sound driver: the picture in the window against the clip's frames, space and
// Escape pressed in it, and what the run prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "clips.h"
#include "background.h"
#include "tests/support/child_process.h"
#include "tests/support/files.h"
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

  // zafplay in dir_ with the server as its display and no sound device.
  Background start_zafplay(const std::vector<std::string>& args) {
    return Background("zafplay", args, dir_.path(),
                      {"DISPLAY=" + server_.display(), "SDL_AUDIODRIVER=dummy",
                       "SDL_VIDEODRIVER", "WAYLAND_DISPLAY",
                       // The X and D-Bus libraries keep memory until the process ends, which
                       // a sanitizer build's leak checker would blame on zafplay.
                       "ASAN_OPTIONS=detect_leaks=0"},
                      scratch_.path());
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

}  // namespace
