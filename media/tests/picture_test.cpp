// Placing pictures on the 5:4-pixel frame, and the per-frame palettes made for them.
#include <gtest/gtest.h>

#include <array>

#include "media/palette_quantizer.h"
#include "media/picture_fit.h"

namespace {

TEST(PlacePicture, KeepsShapesOnTheScreensPixels) {
  struct Case {
    int width, height;
    double pixel_aspect;
    media::FitMode mode;
    media::Placement want;
  };
  using media::FitMode;
  const Case cases[] = {
      {640, 480, 1, FitMode::fit, {96, 90, 0, 1}},      // 4:3, nearly the frame's 120:92
      {1920, 1080, 1, FitMode::fit, {96, 68, 0, 12}},   // 16:9: bars above and below
      {1920, 1080, 1, FitMode::fill, {131, 92, -17, 0}},  // 16:9 cropped at the sides
      {480, 640, 1, FitMode::fit, {55, 92, 20, 0}},     // upright: bars at the sides
      {480, 640, 1, FitMode::fill, {96, 160, 0, -34}},
      {720, 576, 16.0 / 15, FitMode::fit, {96, 90, 0, 1}},  // a 4:3 picture of wide pixels
      {120, 92, 1, FitMode::fit, {96, 92, 0, 0}},       // the screen's own shape
  };
  for (const Case& c : cases) {
    const media::Placement p = media::place_picture(c.width, c.height, c.pixel_aspect, c.mode);
    EXPECT_EQ(p.width, c.want.width) << c.width << "x" << c.height;
    EXPECT_EQ(p.height, c.want.height) << c.width << "x" << c.height;
    EXPECT_EQ(p.left, c.want.left) << c.width << "x" << c.height;
    EXPECT_EQ(p.top, c.want.top) << c.width << "x" << c.height;
  }
}

TEST(PaletteQuantizer, FewColoursComeBackExactlyAndTheLastPixelIs0x80) {
  // Four colours already on the 4-bit grid (multiples of 17), in four bands.
  constexpr uint8_t kColours[4][3] = {{0, 0, 0}, {255, 0, 0}, {17 * 3, 17 * 9, 17 * 12}, {255, 255, 255}};
  std::array<uint8_t, media::kFrameRgbaBytes> rgba{};
  for (int y = 0; y < zaf::kFrameHeight; ++y)
    for (int x = 0; x < zaf::kFrameWidth; ++x) {
      const uint8_t* c = kColours[x * 4 / zaf::kFrameWidth];
      uint8_t* p = &rgba[size_t(y * zaf::kFrameWidth + x) * 4];
      p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = 0xFF;
    }
  media::PaletteQuantizer quantizer;
  media::PalettePicture out;
  std::string error;
  for (bool dither : {false, true}) {
    ASSERT_TRUE(quantizer.quantize(rgba, dither, out, error)) << error;
    EXPECT_EQ(out.pixels.back(), media::kLastPixelColour);
    for (int y = 0; y < zaf::kFrameHeight; ++y)
      for (int x = 0; x < zaf::kFrameWidth; ++x) {
        const uint8_t n = out.pixels[size_t(y * zaf::kFrameWidth + x)];
        const uint8_t* c = kColours[x * 4 / zaf::kFrameWidth];
        ASSERT_EQ(out.palette.red[n], c[0] / 17) << x << "," << y;
        ASSERT_EQ(out.palette.green[n], c[1] / 17) << x << "," << y;
        ASSERT_EQ(out.palette.blue[n], c[2] / 17) << x << "," << y;
      }
  }
}

}  // namespace
