// Four-grey frames: kom2zaf's own grey reduction of the frame gives every pixel the grey its
// luma rounds to, for every luma value, several luma levels and kom2zaf's settings.
#include "capture/grey_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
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

TEST(GreyPicture, NeutralToneIsEveryLumaAsItIs) {
  const zaf::capture::ToneTable toned = zaf::capture::make_tone_table({});
  for (int luma = 0; luma < 256; ++luma) ASSERT_EQ(toned[size_t(luma)], luma * zaf::capture::kToneUnits) << luma;
  EXPECT_TRUE(zaf::capture::tone_valid({}));
}

// Contrast about the middle, then brightness, then gamma, clamped to the luma's range; in
// 1/256 of a luma value.
TEST(GreyPicture, ToneOfTheLuma) {
  using zaf::capture::LumaTone;
  const struct {
    LumaTone tone;
    int luma, toned;
  } cases[] = {
      {{2, 0, 1}, 64, 32704},       // sqrt(64 / 255) x 255 = 127.75
      {{2, 0, 1}, 0, 0},            // gamma keeps black and white
      {{2, 0, 1}, 255, 65280},
      {{0.5, 0, 0}, 17, 16320},     // contrast 0: the middle, then 0.5 ^ 2
      {{1, 0.5, 1}, 0, 32640},      // half of full scale added
      {{1, 1, 1}, 0, 65280},
      {{1, -1, 1}, 255, 0},
      {{1, 0, 2}, 64, 128},         // (64 / 255 - 1/2) x 2 + 1/2 = 0.5 / 255
      {{1, 0, 2}, 200, 65280},      // past white: white
      {{1, 0.1, 2}, 128, 39424},    // 256 / 255 - 0.4
      {{2, 0.1, 2}, 128, 50731},    // and its square root
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(zaf::capture::tone_valid(c.tone));
    EXPECT_EQ(zaf::capture::make_tone_table(c.tone)[size_t(c.luma)], c.toned)
        << c.tone.gamma << " " << c.tone.brightness << " " << c.tone.contrast << " luma " << c.luma;
  }
  // The positions follow the toned luma through the levels: brightness 0.5 puts black half
  // way, 1.5 grey steps.
  const zaf::capture::PositionTable lifted = zaf::capture::make_position_table({}, {1, 0.5, 1});
  EXPECT_EQ(lifted[0], 3 * zaf::capture::kStepUnits / 2);
  EXPECT_EQ(lifted[255], zaf::capture::kTopPosition);
  for (const LumaTone& bad : {LumaTone{0.09, 0, 1}, LumaTone{10.5, 0, 1}, LumaTone{1, -1.01, 1},
                              LumaTone{1, 1.01, 1}, LumaTone{1, 0, -0.1}, LumaTone{1, 0, 10.1}})
    EXPECT_FALSE(zaf::capture::tone_valid(bad)) << bad.gamma << " " << bad.brightness << " " << bad.contrast;
}

// Around a placed picture the frame is black, whatever the tone makes of luma 0 inside it.
TEST(GreyPicture, PixelPositionsKeepTheBarsBlack) {
  const zaf::capture::PositionTable lifted = zaf::capture::make_position_table({}, {1, 0.5, 1});
  const Luma black{};
  zaf::capture::PixelPositions positions;
  zaf::capture::pixel_positions(black, lifted, {80, 68, 10, 12}, positions);  // rows 12-79, columns 10-89
  for (int y = 0; y < 92; ++y)
    for (int x = 0; x < 96; ++x) {
      const bool inside = y >= 12 && y < 80 && x >= 10 && x < 90;
      ASSERT_EQ(positions[size_t(y * 96 + x)], inside ? lifted[0] : 0) << x << "," << y;
    }
  // A fill's picture reaches past the frame: all of the frame is picture.
  zaf::capture::pixel_positions(black, lifted, {130, 100, -17, -4}, positions);
  EXPECT_TRUE(std::all_of(positions.begin(), positions.end(), [&](int32_t p) { return p == lifted[0]; }));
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
