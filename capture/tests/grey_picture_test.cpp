// Four-grey frames: kom2zaf's own grey reduction of the frame gives every pixel the grey its
// luma rounds to, for every luma value, several luma levels and kom2zaf's settings.
#include "capture/grey_picture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "kom2zaf/grey_scale.h"

namespace {

using zaf::capture::kFramePixels;
using zaf::capture::LumaLevels;
using Luma = std::array<uint8_t, kFramePixels>;

// The grey nearest a luma value after the levels, halves up, worked out in whole numbers:
// the luma clamped to [17 black, 255 - 17 white] and compared with each grey's place in it.
int expected_grey(int luma, const LumaLevels& levels) {
  const int low = 17 * levels.black, high = 255 - 17 * levels.white;
  const int l = std::clamp(luma, low, high);
  int best = 0;
  for (int g = 1; g < 4; ++g)  // distances scaled by 3: |3 (l - low) - g (high - low)|
    if (std::abs(3 * (l - low) - g * (high - low)) <= std::abs(3 * (l - low) - best * (high - low)))
      best = g;
  return best;
}

// Greys kom2zaf gives the pixels of a frame under the given scale, from the palette as the
// capture stores it (packed to nibbles and read back).
std::vector<int> kom2zaf_greys(const zaf::KomPalette& palette, std::span<const uint8_t> pixels,
                               const kom2zaf::GreyScale& scale) {
  std::array<uint8_t, zaf::kKomPaletteBytes> packed;
  zaf::pack_kom_palette(palette, packed);
  zaf::KomPalette stored;
  zaf::unpack_palette(packed, stored);
  kom2zaf::GreyTable table;
  kom2zaf::build_grey_table(stored, scale, table);
  std::vector<int> greys;
  for (uint8_t p : pixels) greys.push_back(table[p]);
  return greys;
}

Luma every_luma() {
  Luma luma;
  for (size_t i = 0; i < luma.size(); ++i) luma[i] = uint8_t(i % 256);
  return luma;
}

TEST(GreyPicture, Kom2zafLandsOnTheNearestGreyOfEveryLuma) {
  const LumaLevels level_cases[] = {{0, 0}, {4, 4}, {2, 7}, {6, 3}, {0, 14}, {9, 0}, {7, 7}};
  // kom2zaf's defaults, plain levels, and weights that favour one colour.
  const kom2zaf::GreyScale scales[] = {
      kom2zaf::make_grey_scale(16, 16, 16, 4, 4), kom2zaf::make_grey_scale(16, 16, 16, 0, 0),
      kom2zaf::make_grey_scale(200, 3, 0, 4, 4), kom2zaf::make_grey_scale(0, 0, 255, 0, 0)};
  const Luma luma = every_luma();
  for (const LumaLevels& levels : level_cases) {
    ASSERT_TRUE(zaf::capture::levels_valid(levels));
    const zaf::capture::PositionTable positions = zaf::capture::make_position_table(levels);
    Luma greys;
    zaf::capture::nearest_greys(luma, positions, greys);
    zaf::capture::PalettePicture picture;
    zaf::capture::grey_frame(greys, picture);
    EXPECT_EQ(picture.pixels.back(), zaf::capture::kLastPixelColour);
    for (const kom2zaf::GreyScale& scale : scales) {
      const std::vector<int> shown = kom2zaf_greys(picture.palette, picture.pixels, scale);
      for (size_t i = 0; i < kFramePixels; ++i)
        ASSERT_EQ(shown[i], expected_grey(luma[i], levels))
            << "pixel " << i << " levels " << levels.black << "," << levels.white
            << " weights " << scale.green_weight << "," << scale.red_weight;
    }
  }
}

TEST(GreyPicture, PlainLevelsRoundAtTheHalfSteps) {
  const zaf::capture::PositionTable positions = zaf::capture::make_position_table({});
  // The last luma of each grey and the first of the next: 42.5, 127.5 and 212.5 lie between.
  const struct {
    int luma, grey;
  } cases[] = {{0, 0}, {42, 0}, {43, 1}, {85, 1}, {127, 1}, {128, 2}, {212, 2}, {213, 3}, {255, 3}};
  for (const auto& c : cases) EXPECT_EQ(zaf::capture::nearest_grey(positions[c.luma]), c.grey) << c.luma;
  EXPECT_EQ(positions[0], 0);
  EXPECT_EQ(positions[85], zaf::capture::kStepUnits);
  EXPECT_EQ(positions[255], zaf::capture::kTopPosition);
}

TEST(GreyPicture, LevelsMakeBlackAndWhiteAtTheirEnds) {
  // Black 4, white 4: luma 68 and below is black, 187 and above white.
  const zaf::capture::PositionTable positions = zaf::capture::make_position_table({4, 4});
  EXPECT_EQ(positions[68], 0);
  EXPECT_GT(positions[69], 0);
  EXPECT_EQ(positions[187], zaf::capture::kTopPosition);
  EXPECT_LT(positions[186], zaf::capture::kTopPosition);
}

TEST(GreyPicture, LevelsNeedARangeBetweenThem) {
  const struct {
    LumaLevels levels;
    bool valid;
  } cases[] = {{{0, 0}, true},   {{14, 0}, true}, {{0, 14}, true}, {{7, 7}, true},
               {{8, 7}, false},  {{15, 0}, false}, {{-1, 0}, false}, {{0, 16}, false}};
  for (const auto& c : cases)
    EXPECT_EQ(zaf::capture::levels_valid(c.levels), c.valid) << c.levels.black << "," << c.levels.white;
}

TEST(GreyPicture, LumaFromRgbaIsTheRoundedWeightedMean) {
  std::vector<uint8_t> rgba(size_t(kFramePixels) * 4, 0);
  // Pixel 0: red 255, green 0, blue 100; pixel 1: red 1, green 2, blue 0.
  const uint8_t first[] = {255, 0, 100, 255, 1, 2, 0, 255};
  std::copy(std::begin(first), std::end(first), rgba.begin());
  const struct {
    zaf::capture::LumaWeights weights;
    uint8_t pixel0, pixel1;
  } cases[] = {
      {{1, 0, 0}, 0, 2},       // green only
      {{0, 1, 0}, 255, 1},     // red only
      {{16, 16, 16}, 118, 1},  // 355 / 3 = 118.3; 3 / 3 = 1
      {{1, 1, 0}, 128, 2},     // 255 / 2 = 127.5 and 3 / 2 = 1.5, halves up
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(zaf::capture::weights_valid(c.weights));
    Luma luma;
    zaf::capture::luma_from_rgba(rgba, c.weights, luma);
    EXPECT_EQ(luma[0], c.pixel0);
    EXPECT_EQ(luma[1], c.pixel1);
    EXPECT_EQ(luma[2], 0);
  }
  EXPECT_FALSE(zaf::capture::weights_valid({0, 0, 0}));
  EXPECT_FALSE(zaf::capture::weights_valid({256, 0, 0}));
  EXPECT_FALSE(zaf::capture::weights_valid({-1, 2, 0}));
}

}  // namespace
