// The per-frame palettes made for pictures placed on the 5:4-pixel frame.
#include <gtest/gtest.h>

#include <array>

#include "capture/palette_quantizer.h"

namespace {

TEST(PaletteQuantizer, FewColoursComeBackExactlyAndTheLastPixelIs0x80) {
  // Four colours already on the 4-bit grid (multiples of 17), in four bands.
  constexpr uint8_t kColours[4][3] = {{0, 0, 0}, {255, 0, 0}, {17 * 3, 17 * 9, 17 * 12}, {255, 255, 255}};
  std::array<uint8_t, zaf::capture::kFrameRgbaBytes> rgba{};
  for (int y = 0; y < zaf::kFrameHeight; ++y)
    for (int x = 0; x < zaf::kFrameWidth; ++x) {
      // Integer division makes four upright bands of equal width: on 96 columns, x = 23 still
      // picks colour 0 and x = 24 picks colour 1.
      const uint8_t* c = kColours[x * 4 / zaf::kFrameWidth];
      uint8_t* p = &rgba[size_t(y * zaf::kFrameWidth + x) * 4];
      p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = 0xFF;
    }
  // One quantizer and one out serve both passes, so state left by the undithered pass that upsets
  // the dithered one shows up here.
  zaf::capture::PaletteQuantizer quantizer;
  zaf::capture::PalettePicture out;
  std::string error;
  for (bool dither : {false, true}) {
    ASSERT_TRUE(quantizer.quantize(rgba, dither, out, error)) << error;
    // The loop below reads this pixel too, and it lies in the white band, so the palette entry at
    // kLastPixelColour must hold 15, 15, 15.
    EXPECT_EQ(out.pixels.back(), zaf::capture::kLastPixelColour);
    for (int y = 0; y < zaf::kFrameHeight; ++y)
      for (int x = 0; x < zaf::kFrameWidth; ++x) {
        const uint8_t n = out.pixels[size_t(y * zaf::kFrameWidth + x)];
        const uint8_t* c = kColours[x * 4 / zaf::kFrameWidth];
        // Compared through the palette, because the test leaves the numbering of the other entries
        // open. Palette levels are 4-bit: the third colour's 51, 153, 204 must come back as 3, 9,
        // 12.
        ASSERT_EQ(out.palette.red[n], c[0] / 17) << x << "," << y;
        ASSERT_EQ(out.palette.green[n], c[1] / 17) << x << "," << y;
        ASSERT_EQ(out.palette.blue[n], c[2] / 17) << x << "," << y;
      }
  }
}

TEST(PaletteQuantizer, AsTheBuildersCoderItQuantisesTheSameWay) {
  // A gradient of more colours than a palette holds, so dithering shows.
  std::array<uint8_t, zaf::capture::kFrameRgbaBytes> rgba{};
  for (int y = 0; y < zaf::kFrameHeight; ++y)
    for (int x = 0; x < zaf::kFrameWidth; ++x) {
      uint8_t* p = &rgba[size_t(y * zaf::kFrameWidth + x) * 4];
      // The divisors are the last x, y and x + y, so each channel reaches 255 at the far corner; a
      // larger frame would wrap in the casts.
      p[0] = uint8_t(x * 255 / 95), p[1] = uint8_t(y * 255 / 91), p[2] = uint8_t((x + y) * 255 / 186);
      p[3] = 0xFF;
    }
  zaf::capture::PaletteQuantizer quantizer;
  zaf::capture::PalettePicture direct[2], coded[2];
  std::string error;
  for (const bool dither : {false, true}) {
    ASSERT_TRUE(quantizer.quantize(rgba, dither, direct[dither], error)) << error;
    ASSERT_TRUE(zaf::capture::quantizer_coder(dither)(rgba, coded[dither]));
    EXPECT_EQ(coded[dither].pixels, direct[dither].pixels) << dither;
    EXPECT_EQ(coded[dither].palette.red, direct[dither].palette.red) << dither;
    EXPECT_EQ(coded[dither].palette.green, direct[dither].palette.green) << dither;
    EXPECT_EQ(coded[dither].palette.blue, direct[dither].palette.blue) << dither;
  }
  // Guards the comparisons above, which would also pass if both ways ignored the dither flag.
  EXPECT_NE(coded[false].pixels, coded[true].pixels);
}

}  // namespace
