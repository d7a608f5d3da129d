/*
 * Turns a colour into a grey by a weighted mean, a stretch between the black and white levels and
 * a cut to four steps. make_grey_scale works out the two divisors without judging them, so
 * check_grey_scale has to accept a scale before grey_of or build_grey_table divides by them.
 */
#include "kom2zaf/grey_scale.h"

#include "formats/bytes.h"

namespace kom2zaf {

namespace {

// Truncating 16-bit division; -32768 / -1 wraps to -32768 instead of overflowing.
int16_t divide16(int16_t a, int16_t b) { return zaf::wrap16(int32_t(a) / int32_t(b)); }

}  // namespace

GreyScale make_grey_scale(int16_t green_weight, int16_t red_weight, int16_t blue_weight,
                          int16_t black_level, int16_t white_level) {
  GreyScale s;
  s.green_weight = green_weight;
  s.red_weight = red_weight;
  s.blue_weight = blue_weight;
  s.weight_sum = zaf::wrap16(int32_t(green_weight) + red_weight + blue_weight);
  s.black_level = black_level;
  s.level_range = zaf::wrap16(int32_t(kIntensitySteps) - black_level - white_level);
  return s;
}

ScaleStatus check_grey_scale(const GreyScale& scale) {
  if (scale.weight_sum == 0) return ScaleStatus::zero_weight_sum;
  if (scale.level_range == 0) return ScaleStatus::zero_level_range;
  return ScaleStatus::ok;
}

uint8_t grey_of(uint8_t green, uint8_t red, uint8_t blue, const GreyScale& scale) {
  // Each product fits in 32 bits; wrapping the total equals wrapping at every step.
  const int16_t sum = zaf::wrap16(int32_t(green) * scale.green_weight +
                                  int32_t(red) * scale.red_weight +
                                  int32_t(blue) * scale.blue_weight);
  const int16_t mean = divide16(sum, scale.weight_sum);
  // With weights of 16 and levels of 4, colour 8, 8, 8 has sum 384 and mean 8; (8 - 4) * 16 is 64,
  // and 64 / 8 gives level 8, which is grey 2.
  const int16_t scaled = zaf::wrap16((int32_t(mean) - scale.black_level) * kIntensitySteps);
  int16_t level = divide16(scaled, scale.level_range);
  // Means outside the two levels land outside 0..15: mean 3 gives -16 / 8 = -2, held at 0. The
  // clamp keeps the grey within two bits.
  if (level < 0) level = 0;
  if (level > kIntensitySteps - 1) level = kIntensitySteps - 1;
  return uint8_t(level / (kIntensitySteps / kGreyLevels));
}

void build_grey_table(const zaf::KomPalette& palette, const GreyScale& scale, GreyTable& table) {
  for (size_t n = 0; n < table.size(); ++n)
    table[n] = grey_of(palette.green[n], palette.red[n], palette.blue[n], scale);
}

}  // namespace kom2zaf
