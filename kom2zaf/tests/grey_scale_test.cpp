// Grey reduction of palette colours: the default table, negative level ranges, wrapping.
#include "kom2zaf/grey_scale.h"

#include <gtest/gtest.h>

#include "tests/support/fixtures.h"

namespace {

using kom2zaf::GreyScale;
using kom2zaf::make_grey_scale;

const GreyScale kDefaults = make_grey_scale(16, 16, 16, 4, 4);

TEST(GreyScale, DefaultsMapMeansToGreys) {
  EXPECT_EQ(kDefaults.weight_sum, 48);
  EXPECT_EQ(kDefaults.level_range, 8);
  // Mean 0..15 (all three intensities equal) -> grey.
  const uint8_t expected[16] = {0, 0, 0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 3, 3, 3, 3};
  for (uint8_t mean = 0; mean < 16; ++mean)
    EXPECT_EQ(kom2zaf::grey_of(mean, mean, mean, kDefaults), expected[mean]) << int(mean);
}

TEST(GreyScale, MeanTruncatesBeforeTheLevels) {
  struct Case {
    uint8_t green, red, blue, grey;
  } cases[] = {
      {5, 6, 6, 0},    // 17 / 3 = 5.67 -> 5
      {6, 6, 7, 1},    // 19 / 3 = 6.33 -> 6
      {7, 7, 9, 1},    // 23 / 3 = 7.67 -> 7
      {15, 0, 0, 0},   // 5
      {15, 15, 0, 3},  // 10
      {0, 15, 9, 2},   // 8
  };
  for (const Case& c : cases)
    EXPECT_EQ(kom2zaf::grey_of(c.green, c.red, c.blue, kDefaults), c.grey)
        << int(c.green) << "," << int(c.red) << "," << int(c.blue);
}

TEST(GreyScale, WeightsChooseTheChannels) {
  // Green alone counts: red and blue have no say.
  const GreyScale green_only = make_grey_scale(1, 0, 0, 4, 4);
  EXPECT_EQ(kom2zaf::grey_of(15, 0, 0, green_only), 3);
  EXPECT_EQ(kom2zaf::grey_of(0, 15, 15, green_only), 0);
  // Negative weights that still sum to a positive number.
  const GreyScale odd = make_grey_scale(-16, 32, 32, 4, 4);  // sum 48
  EXPECT_EQ(kom2zaf::grey_of(15, 0, 0, odd), 0);   // mean -5
  EXPECT_EQ(kom2zaf::grey_of(0, 15, 15, odd), 3);  // mean 20, clamped
}

TEST(GreyScale, NegativeLevelRangeRunsAsWritten) {
  // Black 10, white 10: range -4, so level = (10 - mean) x 4.
  const GreyScale s = make_grey_scale(16, 16, 16, 10, 10);
  EXPECT_EQ(s.level_range, -4);
  const uint8_t expected[16] = {3, 3, 3, 3, 3, 3, 3, 3, 2, 1, 0, 0, 0, 0, 0, 0};
  for (uint8_t mean = 0; mean < 16; ++mean)
    EXPECT_EQ(kom2zaf::grey_of(mean, mean, mean, s), expected[mean]) << int(mean);
}

TEST(GreyScale, ArithmeticWrapsAtSixteenBits) {
  struct Case {
    const char* what;
    GreyScale scale;
    uint8_t green, red, blue, grey;
  } cases[] = {
      // Green x 4096: 7 gives 28672 (mean 7); 8 gives 32768, which wraps to -32768 (mean -8).
      {"sum 7", make_grey_scale(4096, 0, 0, 4, 4), 7, 0, 0, 1},
      {"sum wraps negative", make_grey_scale(4096, 0, 0, 4, 4), 8, 0, 0, 0},
      {"sum wraps to -4096", make_grey_scale(4096, 0, 0, 4, 4), 15, 0, 0, 0},
      // Weights 16384 each sum to 49152, which wraps to -16384 (range 2: level = 8 x mean).
      // (1,1,1): -16384 / -16384 = 1; (2,1,1): 65536 wraps to 0, where unwrapped it is 1.
      {"weight sum wraps", make_grey_scale(16384, 16384, 16384, 0, 14), 1, 1, 1, 2},
      {"both sums wrap", make_grey_scale(16384, 16384, 16384, 0, 14), 2, 1, 1, 0},
      // Black -2047: mean 0 gives 2047 x 16 = 32752 (level 15); mean 1 gives 32768 -> -32768.
      {"level product fits", make_grey_scale(16, 16, 16, -2047, 4), 0, 0, 0, 3},
      {"level product wraps", make_grey_scale(16, 16, 16, -2047, 4), 1, 1, 1, 0},
      // Range -1 and a product of -32768: the quotient 32768 wraps back to -32768.
      {"quotient wraps", make_grey_scale(16, 16, 16, 2048, -2031), 0, 0, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(kom2zaf::grey_of(c.green, c.red, c.blue, c.scale), c.grey) << c.what;
}

TEST(GreyScale, UnusableDivisorsAreFound) {
  using kom2zaf::ScaleStatus;
  struct Case {
    int16_t g, r, b, black, white;
    ScaleStatus status;
  } cases[] = {
      {16, 16, 16, 4, 4, ScaleStatus::ok},
      {0, 0, 0, 4, 4, ScaleStatus::zero_weight_sum},
      {16, 16, -32, 4, 4, ScaleStatus::zero_weight_sum},
      {32760, 32760, 16, 4, 4, ScaleStatus::zero_weight_sum},  // 65536 wraps to 0
      {32760, 32760, 17, 4, 4, ScaleStatus::ok},               // wraps to 1
      {16, 16, 16, 8, 8, ScaleStatus::zero_level_range},
      {16, 16, 16, 0, 16, ScaleStatus::zero_level_range},
      {16, 16, 16, -32768, -32752, ScaleStatus::zero_level_range},  // 16 + 32768 + 32752 wraps
      {0, 0, 0, 8, 8, ScaleStatus::zero_weight_sum},  // the sum is judged first
  };
  for (const Case& c : cases)
    EXPECT_EQ(kom2zaf::check_grey_scale(make_grey_scale(c.g, c.r, c.b, c.black, c.white)),
              c.status)
        << c.g << " " << c.r << " " << c.b << " " << c.black << " " << c.white;
}

TEST(GreyScale, TableFollowsThePalette) {
  zaftest::Bytes bytes(zaf::kKomPaletteBytes, 0);
  zaftest::set_colour(bytes, 0, 15, 15, 15);
  zaftest::set_colour(bytes, 1, 6, 6, 6);
  zaftest::set_colour(bytes, 2, 9, 8, 8);
  zaftest::set_colour(bytes, 255, 12, 10, 11);
  zaf::KomPalette palette;
  zaf::unpack_palette(std::span<const uint8_t, zaf::kKomPaletteBytes>(bytes.data(), bytes.size()),
                      palette);
  kom2zaf::GreyTable table{};
  kom2zaf::build_grey_table(palette, kDefaults, table);
  EXPECT_EQ(table[0], 3);
  EXPECT_EQ(table[1], 1);
  EXPECT_EQ(table[2], 2);
  EXPECT_EQ(table[3], 0);  // left black
  EXPECT_EQ(table[254], 0);
  EXPECT_EQ(table[255], 3);
}

}  // namespace
