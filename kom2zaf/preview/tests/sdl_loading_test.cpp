// When kom2zaf loads SDL: only with a terminal on standard input and a display named (or a
// driver picked). A library it cannot use, here one under SDL's name with none of its
// functions, leaves it converting with no window, as when no display can be reached.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kom2zaf/preview/tests/capture_fixture.h"
#include "tests/support/child_process.h"
#include "kom2zaf/preview/tests/fake_sdl_library.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

namespace {

// Runs the converter without a terminal to get a reference clip and output, then reruns it under
// each mix of terminal, display and driver settings with a fake SDL library in reach. Whether SDL
// was loaded is read from standard error, where the fake leaves its message. Exit status, output
// and clip must match the reference in every case, loaded or not.
TEST(SdlLoadingTest, LoadsSdlOnlyWithATerminalAndADisplayAndGoesOnWithoutAWindow) {
  zaftest::TempDir dir, scratch;
  zaftest::write_file(dir.file("clip.kom"),
                      zaftest::make_kom(previewtest::make_capture(6, 4, 560)));
  const std::vector<std::string> args = {"-r20", "clip.kom"};
  const zaftest::RunResult reference = zaftest::run_program("kom2zaf", args, dir.path());
  ASSERT_EQ(reference.status, 0) << reference.err;
  ASSERT_EQ(reference.err, "");
  const zaftest::Bytes reference_clip = zaftest::read_file(dir.file("clip.ZAF"));
  ASSERT_EQ(previewtest::zaf3_frames(reference_clip), 6);

  struct Case {
    const char* what;
    bool terminal_input;
    std::vector<std::string> env;
    bool loads;
  };
  const Case cases[] = {
      {"terminal, X display", true, {"DISPLAY=:97"}, true},
      {"terminal, Wayland display", true, {"WAYLAND_DISPLAY=wayland-97"}, true},
      {"terminal, driver picked", true, {"SDL_VIDEODRIVER=x11"}, true},
      {"terminal, no display", true, {}, false},
      {"terminal, X display, preview off", true, {"DISPLAY=:97", "KOM2ZAF_PREVIEW=0"}, false},
      {"terminal, X display, preview on", true, {"DISPLAY=:97", "KOM2ZAF_PREVIEW=1"}, true},
      {"no terminal, X display", false, {"DISPLAY=:97"}, false},
      {"no terminal, driver picked", false, {"SDL_VIDEODRIVER=x11"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Empties the clip left by the run before, so that a run which writes nothing cannot pass on
    // old bytes.
    zaftest::write_file(dir.file("clip.ZAF"), {});
    zaftest::ChildSetup setup;
    setup.path = zaftest::bin_dir() + "/kom2zaf";
    setup.args = args;
    setup.cwd = dir.path();
    setup.terminal_input = c.terminal_input;
    // Without this, a display or preview setting of the machine running the tests would reach the
    // child and could turn a "no display" case into a loading one.
    setup.env_unset = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "KOM2ZAF_PREVIEW"};
    setup.env_set = c.env;
    // The loader searches this directory ahead of the system's, so the fake is found even where a
    // real SDL is installed.
    setup.env_set.push_back(std::string("LD_LIBRARY_PATH=") + KOM2ZAF_FAKE_SDL_DIR);
    const zaftest::ChildResult result = zaftest::run_child(setup, scratch.path());
    ASSERT_FALSE(result.timed_out);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, c.loads ? previewtest::kFakeSdlLoaded : "");
    EXPECT_EQ(result.out, reference.out);
    EXPECT_EQ(zaftest::read_file(dir.file("clip.ZAF")), reference_clip);
  }
}

}  // namespace
