// Reduction of a palette colour to one of four greys: a weighted mean of its green, red
// and blue intensities (0..15), stretched between the black and white levels. Every step
// is 16-bit signed arithmetic that wraps, as the settings are 16-bit values.
#pragma once

#include <array>
#include <cstdint>

#include "formats/kom.h"

namespace kom2zaf {

constexpr int16_t kIntensitySteps = 16;  // intensities and levels run 0..15
constexpr int kGreyLevels = 4;           // grey 0 (black) .. 3 (white)

struct GreyScale {
  int16_t green_weight = 16, red_weight = 16, blue_weight = 16;
  int16_t weight_sum = 48;   // green + red + blue weight, wrapped
  int16_t black_level = 4;
  int16_t level_range = 8;   // 16 - black level - white level, wrapped; may be negative
};

// The scale for the given weights and levels, with its sum and range worked out once.
GreyScale make_grey_scale(int16_t green_weight, int16_t red_weight, int16_t blue_weight,
                          int16_t black_level, int16_t white_level);

enum class ScaleStatus {
  ok,
  zero_weight_sum,   // the wrapped weight sum is 0: no mean can be taken
  zero_level_range,  // black level + white level is 16: no levels between them
};

// Whether the scale's two divisors are usable (the weight sum is judged first).
ScaleStatus check_grey_scale(const GreyScale& scale);

// Grey 0..3 of one colour. The scale must pass check_grey_scale.
uint8_t grey_of(uint8_t green, uint8_t red, uint8_t blue, const GreyScale& scale);

using GreyTable = std::array<uint8_t, zaf::kKomColours>;

// The grey of every colour number of one frame's palette.
void build_grey_table(const zaf::KomPalette& palette, const GreyScale& scale, GreyTable& table);

}  // namespace kom2zaf
