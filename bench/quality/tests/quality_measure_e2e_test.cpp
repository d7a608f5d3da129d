// The measuring program on a synthetic scene: on a still scene the nearest-grey rendering
// holds still and the dither trades plain PSNR for blurred PSNR, as the measures must show.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/files.h"
#include "tests/support/process.h"

namespace {

const std::string kProgram = "../bench/quality_measure";

struct Measures {
  double ssim = 0, psnr = 0, blurred = 0, flicker = 0, bytes = 0;
};

Measures compare(const zaftest::TempDir& dir, const std::string& clip) {
  const zaftest::RunResult r = zaftest::run_program(kProgram, {"compare", "scene.mkv", clip}, dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  Measures m;
  std::istringstream(r.out) >> m.ssim >> m.psnr >> m.blurred >> m.flicker >> m.bytes;
  return m;
}

TEST(QualityMeasure, RenderingsOfAStillSceneMeasureAsTheyLook) {
  zaftest::TempDir dir;
  ASSERT_EQ(zaftest::run_program(kProgram, {"scene", "gradients", "scene.mkv"}, dir.path()).status, 0);
  for (const char* picture : {"nearest", "dither"})
    ASSERT_EQ(zaftest::run_program(kProgram, {"render", picture, "scene.mkv", std::string(picture) + ".zaf3",
                                              "--fps", "10"}, dir.path()).status, 0)
        << picture;
  const Measures nearest = compare(dir, "nearest.zaf3"), dither = compare(dir, "dither.zaf3");
  for (const Measures& m : {nearest, dither}) {
    EXPECT_EQ(m.bytes, 2208);  // a ZAF3 frame is stored whole
    EXPECT_LT(m.flicker, 1);   // the scene holds still under its grain
    EXPECT_GT(m.ssim, 0);
    EXPECT_LT(m.ssim, 1);
  }
  EXPECT_GT(nearest.psnr, dither.psnr);
  EXPECT_GT(dither.blurred, nearest.blurred + 10);
  EXPECT_GT(dither.blurred, 34);

  const zaftest::RunResult bad = zaftest::run_program(kProgram, {"compare", "scene.mkv", "scene.mkv"}, dir.path());
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("quality_measure: scene.mkv: "), std::string::npos) << bad.err;
}

}  // namespace
