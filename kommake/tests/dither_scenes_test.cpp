// The stable dither through the whole chain (zafmake: kommake, kom2zaf, zafcv) on synthetic
// scenes with a camera's grain, measured against their sources by bench's quality_measure:
// still pictures give the same greys in every frame, a slow fade of the whole picture costs
// little more than the nearest grey in bytes and flicker, and a pan keeps its detail.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/process.h"

namespace {

const std::string kMeasure = "../bench/quality_measure";

struct Measures {
  double ssim = 0, psnr = 0, blurred = 0, flicker = 0, bytes = 0;
  long changed = 0;
};

class DitherScenes : public testing::Test {
 protected:
  // The scene's clip by zafmake with the picture options, measured.
  Measures clip(const std::string& scene, const std::vector<std::string>& picture) {
    const std::string media = scene + ".mkv";
    if (!zaftest::file_exists(dir_.file(media))) {
      EXPECT_EQ(zaftest::run_program(kMeasure, {"scene", scene, media}, dir_.path()).status, 0) << scene;
    }
    std::vector<std::string> args = {"-q", "-y", "-o", "clip.zaf"};
    args.insert(args.end(), picture.begin(), picture.end());
    args.push_back(media);
    const zaftest::RunResult made = zaftest::run_program("zafmake", args, dir_.path());
    EXPECT_EQ(made.status, 0) << made.err;
    const zaftest::RunResult r = zaftest::run_program(kMeasure, {"compare", media, "clip.zaf"}, dir_.path());
    EXPECT_EQ(r.status, 0) << r.err;
    Measures m;
    std::istringstream(r.out) >> m.ssim >> m.psnr >> m.blurred >> m.flicker >> m.bytes >> m.changed;
    return m;
  }

  zaftest::TempDir dir_;
};

TEST_F(DitherScenes, StillPicturesKeepEveryGrey) {
  for (const char* scene : {"gradients", "textures"}) {
    const Measures m = clip(scene, {"--dither"});
    EXPECT_EQ(m.changed, 0) << scene;
    EXPECT_GT(m.blurred, 36) << scene;
  }
}

TEST_F(DitherScenes, AFadeCostsLittleMoreThanTheNearestGrey) {
  const Measures nearest = clip("fade", {"--no-dither"}), dither = clip("fade", {"--dither"});
  const Measures by_default = clip("fade", {});  // the dither
  EXPECT_EQ(by_default.bytes, dither.bytes);
  EXPECT_EQ(by_default.changed, dither.changed);
  EXPECT_LE(dither.bytes, 1.5 * nearest.bytes);
  EXPECT_LE(dither.flicker, nearest.flicker + 1);
  EXPECT_GT(dither.blurred, nearest.blurred + 10);
}

TEST_F(DitherScenes, APanWithGrainKeepsItsDetail) {
  const Measures nearest = clip("motion", {"--no-dither"}), dither = clip("motion", {"--dither"});
  EXPECT_GE(dither.blurred, 35);
  EXPECT_LE(dither.bytes, 1.25 * nearest.bytes + 50);
}

}  // namespace
