// The picture measures on frames whose answers are known.
#include "bench/quality/measures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using quality::LumaFrame;

LumaFrame flat(uint8_t v) {
  LumaFrame f;
  f.fill(v);
  return f;
}

// Grey 1 and grey 2 in a checkerboard: mid-grey 127.5 from a distance.
LumaFrame checker() {
  LumaFrame f;
  for (int y = 0; y < quality::kH; ++y)
    for (int x = 0; x < quality::kW; ++x) f[size_t(y * quality::kW + x)] = (x + y) % 2 ? 170 : 85;
  return f;
}

TEST(PictureMeasures, KnownErrorsGiveKnownDecibels) {
  quality::PictureMeasures m;
  m.add(flat(100), flat(100));
  EXPECT_DOUBLE_EQ(m.psnr(), quality::kTopDecibels);
  EXPECT_NEAR(m.ssim(), 1, 1e-12);
  // A second frame off by 10 everywhere: half the pixels' squared error is 100, mean 50.
  m.add(flat(100), flat(110));
  EXPECT_NEAR(m.psnr(), 10 * std::log10(255.0 * 255 / 50), 1e-9);
  EXPECT_NEAR(m.blurred_psnr(), m.psnr(), 1e-9);
  EXPECT_EQ(m.frames(), 2);
}

TEST(PictureMeasures, BlurSeesADitherAsItsMean) {
  quality::PictureMeasures m;
  m.add(flat(128), checker());
  EXPECT_LT(m.psnr(), 20);          // every pixel 42.5 off
  EXPECT_GT(m.blurred_psnr(), 40);  // but its mean is right
  EXPECT_LT(m.ssim(), 0.2);
}

TEST(PictureMeasures, FlickerCountsChangesWhereTheSourceHoldsStill) {
  LumaFrame source = flat(100), shown = flat(85);
  quality::PictureMeasures m;
  m.add(source, shown);
  // Frame 2: the source moves by 2 (still) in the left half and by 3 in the right half; the
  // shown picture changes in the left quarter and in the whole right half.
  for (int y = 0; y < quality::kH; ++y)
    for (int x = 0; x < quality::kW; ++x) {
      const size_t i = size_t(y * quality::kW + x);
      source[i] = x < quality::kW / 2 ? 102 : 103;
      if (x < quality::kW / 4 || x >= quality::kW / 2) shown[i] = 170;
    }
  m.add(source, shown);
  EXPECT_DOUBLE_EQ(m.flicker_percent(), 50);
  EXPECT_EQ(m.changed(), 3 * quality::kPixels / 4);  // wherever the source went
  // Nothing moves in frame 3: a quarter of the pixels changed among one and a half frames' still ones.
  m.add(source, shown);
  EXPECT_DOUBLE_EQ(m.flicker_percent(), 100.0 / 6);
  EXPECT_EQ(m.changed(), 3 * quality::kPixels / 4);
}

}  // namespace
