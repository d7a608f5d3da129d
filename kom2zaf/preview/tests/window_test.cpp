// kom2zaf with its real window, on a virtual X server of the test's own: the picture in
// the window against the frames written, the keys pressed in it, and the clip written
// against one written with no preview.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kom2zaf/preview/tests/capture_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/x_session.h"
#include "tests/support/xwd_image.h"

namespace {

using zaftest::Child;
using zaftest::ChildResult;
using zaftest::ChildSetup;
using zaftest::sleep_ms;
using zaftest::XwdImage;

constexpr int kScale = 3;  // the largest factor, which fits the server's 1280 x 1024 screen
constexpr int kWindowWidth = 320 * kScale;
constexpr int kWindowHeight = 200 * kScale;
// Greys 0..3 as shown: black, then DAC levels 24, 40 and 48 widened to eight bits.
constexpr uint32_t kGreyColours[4] = {0x000000, 0x616161, 0xA2A2A2, 0xC3C3C3};
// Which pixel of a group of four each of its six screen columns shows.
constexpr int kPixelOfGroupColumn[6] = {0, 0, 1, 2, 2, 3};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string missing = zaftest::x_tools_missing();
    if (!missing.empty()) GTEST_SKIP() << missing;
    ASSERT_EQ(server_.start(), "");
  }

  // Runs an X tool against the server, never for more than ten seconds.
  std::string tool(const std::string& command, int* status = nullptr) {
    return server_.tool(command, status);
  }

  // kom2zaf on clip.kom with a terminal on standard input and the server as its display.
  Child start_kom2zaf(const std::vector<std::string>& args) {
    ChildSetup setup;
    setup.path = zaftest::bin_dir() + "/kom2zaf";
    setup.args = args;
    setup.cwd = dir_.path();
    setup.terminal_input = true;
    // The X and D-Bus libraries keep some memory until the process ends, which the leak
    // checker of a sanitizer build would report as leaks of kom2zaf's.
    setup.env_set = {"DISPLAY=" + server_.display(), "ASAN_OPTIONS=detect_leaks=0"};
    setup.env_unset = {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    return zaftest::start_child(setup, scratch_.file("stdout"), scratch_.file("stderr"));
  }

  // The preview window's id, waiting for it while kom2zaf runs; "" when none came.
  std::string find_window(Child& child, int timeout_ms = 20000) {
    for (int waited = 0; waited < timeout_ms && zaftest::child_running(child); waited += 50) {
      std::string ids = tool("xdotool search --onlyvisible --name '^kom2zaf '");
      if (!ids.empty()) return ids.substr(0, ids.find('\n'));
      sleep_ms(50);
    }
    return "";
  }

  // A dump of the window; false when none could be taken.
  bool screenshot(const std::string& window, XwdImage& image) {
    const std::string path = scratch_.file("window.xwd");
    int status = 0;
    tool("xwd -silent -id " + window + " -out " + path, &status);
    return status == 0 && zaftest::read_xwd(zaftest::read_file(path), image).empty();
  }

  void press(const std::string& window, const std::string& key) {
    tool("xdotool windowfocus --sync " + window);
    tool("xdotool key " + key);
  }

  // The clip kom2zaf writes with no preview (standard input not a terminal).
  zaftest::Bytes clip_without_preview(const std::vector<std::string>& args) {
    zaftest::TempDir dir;
    zaftest::write_file(dir.file("clip.kom"), zaftest::read_file(dir_.file("clip.kom")));
    zaftest::RunResult r = zaftest::run_program("kom2zaf", args, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    return zaftest::read_file(dir.file("clip.ZAF"));
  }

  zaftest::XServer server_;
  zaftest::TempDir dir_, scratch_;
};

// Whether the picture area of the screenshot shows something other than black.
bool shows_a_frame(const XwdImage& image) {
  if (image.width != kWindowWidth || image.height != kWindowHeight) return false;
  for (int y = 0; y < 92 * kScale; ++y)
    for (int x = 0; x < 144 * kScale; ++x)
      if (image.at(x, y) != 0) return true;
  return false;
}

// Compares the window with frame k of the clip: each screen pixel a square of kScale,
// rows 0..91 and columns 0..143 showing the frame stretched by 3/2, the rest black.
void expect_window_shows(const XwdImage& image, const zaftest::Bytes& clip, int k) {
  ASSERT_EQ(image.width, kWindowWidth);
  ASSERT_EQ(image.height, kWindowHeight);
  int grey_count[4] = {};
  int mismatches = 0;
  for (int y = 0; y < kWindowHeight; ++y) {
    for (int x = 0; x < kWindowWidth; ++x) {
      int sx = x / kScale, sy = y / kScale;
      uint32_t expected = 0;
      if (sy < 92 && sx < 144) {
        int grey = previewtest::zaf3_grey(clip, k, sy, (sx / 6) * 4 + kPixelOfGroupColumn[sx % 6]);
        ASSERT_GE(grey, 0);
        expected = kGreyColours[grey];
        ++grey_count[grey];
      }
      if (image.at(x, y) != expected && ++mismatches <= 5)
        ADD_FAILURE() << "window pixel (" << x << ", " << y << ") is " << std::hex << image.at(x, y)
                      << ", frame " << std::dec << k << " gives " << std::hex << expected;
    }
  }
  EXPECT_EQ(mismatches, 0);
  for (int grey = 0; grey < 4; ++grey) EXPECT_GT(grey_count[grey], 0) << "grey " << grey;
}

TEST_F(WindowTest, ShowsTheFramesAndTakesSpaceAndEscapeFromTheWindow) {
  // 14 frames per second; far more frames than the test lets go by, so that a slow
  // machine (or a sanitizer build on a loaded one) still finds it running.
  const int frames = 1000;
  zaftest::write_file(dir_.file("clip.kom"),
                      zaftest::make_kom(previewtest::make_capture(frames, 4, 560)));
  Child child = start_kom2zaf({"clip.kom"});
  const std::string window = find_window(child);
  ASSERT_NE(window, "") << "no preview window came up";

  // Once frames show, space pauses; the picture then stays put.
  XwdImage image;
  // A slow machine (or a sanitizer build) may take a while to draw the first frame.
  int shots = 0, failed_shots = 0;
  for (int tries = 0; tries < 1200 && zaftest::child_running(child); ++tries) {
    ++shots;
    if (!screenshot(window, image)) ++failed_shots;
    else if (shows_a_frame(image)) break;
    sleep_ms(50);
  }
  ASSERT_TRUE(shows_a_frame(image))
      << "the window never showed a frame: " << shots << " dumps, " << failed_shots << " failed, the last "
      << image.width << " x " << image.height << ", kom2zaf "
      << (zaftest::child_running(child) ? "still running" : "ended: " + zaftest::wait_child(child, 1000).err);
  // Paused once two more dumps a quarter second apart match: running, each would show a
  // later frame.
  auto holds_still = [&](XwdImage& shot) {
    XwdImage later;
    if (!screenshot(window, shot)) return false;
    for (int i = 0; i < 2; ++i) {
      sleep_ms(250);
      if (!screenshot(window, later) || later.pixels != shot.pixels) return false;
    }
    return true;
  };
  bool paused = false;
  for (int tries = 0; tries < 5 && !paused; ++tries) {
    // A space that arrives while already paused steps one frame and pauses again.
    press(window, "space");
    for (int look = 0; look < 5 && !paused; ++look) paused = holds_still(image);
  }
  ASSERT_TRUE(paused) << "the picture never stopped after space";

  // Escape ends the pause; that frame is written, then the run ends.
  ChildResult result;
  for (int tries = 0; tries < 5 && zaftest::child_running(child); ++tries) {
    press(window, "Escape");
    for (int look = 0; look < 20 && zaftest::child_running(child); ++look) sleep_ms(100);
  }
  result = zaftest::wait_child(child, 10000);
  ASSERT_FALSE(result.timed_out) << "Escape did not end the run";
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");

  const zaftest::Bytes clip = zaftest::read_file(dir_.file("clip.ZAF"));
  const int written = previewtest::zaf3_frames(clip);
  ASSERT_GE(written, 2);
  ASSERT_LT(written, frames);
  std::string progress;
  for (int i = 0; i < written; ++i) progress += std::to_string(i) + "\r";
  EXPECT_EQ(result.out,
            std::string(15, '\n') + "clip.ZAF\nframes = 1000\n14 frames/sec\n\n" + progress);

  // Paused at the index after frame written - 2, which the window still showed.
  expect_window_shows(image, clip, written - 2);
  EXPECT_EQ(clip, clip_without_preview({"-e" + std::to_string(written - 1), "clip.kom"}));
}

TEST_F(WindowTest, ClipWrittenWithThePreviewIsTheClipWrittenWithout) {
  const std::vector<std::string> args = {"-s2", "-r20", "clip.kom"};
  zaftest::write_file(dir_.file("clip.kom"),
                      zaftest::make_kom(previewtest::make_capture(14, 4, 560)));
  Child child = start_kom2zaf(args);
  EXPECT_NE(find_window(child), "") << "no preview window came up";
  ChildResult result = zaftest::wait_child(child, 60000);
  ASSERT_FALSE(result.timed_out);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  const zaftest::Bytes clip = zaftest::read_file(dir_.file("clip.ZAF"));
  EXPECT_EQ(previewtest::zaf3_frames(clip), 12);
  EXPECT_EQ(clip, clip_without_preview(args));
}

}  // namespace
