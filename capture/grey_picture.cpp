/*
 * Works out which of the four greys each pixel gets. Tone and levels are folded once into a table
 * of positions, so a frame costs one lookup per pixel; the positions are then rounded to greys or
 * handed to a dither, and grey_frame turns the greys into a palette picture. The settings are used
 * here unchecked, so levels_valid, tone_valid and weights_valid must have passed first.
 */
#include "capture/grey_picture.h"

#include <algorithm>
#include <cmath>

namespace zaf::capture {

namespace {

constexpr int kLumaPerLevel = kTopLuma / kTopLevel;  // 17
constexpr int kMaxWeight = 255;

}  // namespace

bool levels_valid(const LumaLevels& levels) {
  // Black and white adding up to 15 would leave a range of 0, which make_position_table divides
  // by.
  return levels.black >= 0 && levels.black <= kTopLevel && levels.white >= 0 &&
         levels.white <= kTopLevel && levels.black + levels.white < kTopLevel;
}

bool tone_valid(const LumaTone& t) {
  const auto within = [](double v, double low, double high) { return v >= low && v <= high; };
  return within(t.gamma, kMinGamma, kMaxGamma) &&
         within(t.brightness, kMinBrightness, kMaxBrightness) &&
         within(t.contrast, kMinContrast, kMaxContrast);
}

ToneLimits tone_limits(ToneControl control) {
  switch (control) {
    case ToneControl::gamma: return {kMinGamma, kMaxGamma};
    case ToneControl::brightness: return {kMinBrightness, kMaxBrightness};
    case ToneControl::contrast: break;
  }
  return {kMinContrast, kMaxContrast};
}

double& tone_value(LumaTone& tone, ToneControl control) {
  switch (control) {
    case ToneControl::gamma: return tone.gamma;
    case ToneControl::brightness: return tone.brightness;
    case ToneControl::contrast: break;
  }
  return tone.contrast;
}

ToneTable make_tone_table(const LumaTone& t) {
  ToneTable table{};
  for (int luma = 0; luma < kLumaValues; ++luma) {
    const double v = double(luma) / kTopLuma;
    // The clamp also keeps a negative base from pow, which gives no number for a fractional
    // exponent. Gamma 2 alone takes luma 64 to 127.75, stored as 32704.
    const double toned = std::clamp((v - 0.5) * t.contrast + 0.5 + t.brightness, 0.0, 1.0);
    table[size_t(luma)] = int32_t(std::lround(std::pow(toned, 1 / t.gamma) * kTopLuma * kToneUnits));
  }
  return table;
}

PositionTable make_position_table(const LumaLevels& levels, const LumaTone& tone) {
  const ToneTable toned = make_tone_table(tone);
  const int64_t black = int64_t(kLumaPerLevel) * levels.black * kToneUnits;
  const int64_t range = int64_t(kLumaPerLevel) * (kTopLevel - levels.black - levels.white) * kToneUnits;
  PositionTable table{};
  for (size_t luma = 0; luma < table.size(); ++luma) {
    // With levels 4 and 4 the range runs from luma 68 to 187: luma 128 lies 60 of 119 in, giving
    // position 1549, which rounds to grey 2.
    const int64_t above = std::clamp(toned[luma] - black, int64_t(0), range);
    // kTopGrey steps over the range, rounded to the nearest unit.
    table[luma] = int32_t((2 * above * kTopGrey * kStepUnits + range) / (2 * range));
  }
  return table;
}

bool weights_valid(const LumaWeights& w) {
  const auto ok = [](int v) { return v >= 0 && v <= kMaxWeight; };
  return ok(w.green) && ok(w.red) && ok(w.blue) && w.green + w.red + w.blue > 0;
}

void luma_from_rgba(std::span<const uint8_t> rgba, const LumaWeights& w,
                    std::span<uint8_t, kFramePixels> luma) {
  const int sum = w.green + w.red + w.blue;
  for (size_t i = 0; i < luma.size(); ++i) {
    const uint8_t* p = &rgba[i * kRgbaBytes];
    // Adding sum before dividing by 2 x sum rounds halves up. A weighted mean cannot pass 255, so
    // the cast loses nothing; alpha is not read.
    luma[i] = uint8_t((2 * (p[0] * w.red + p[1] * w.green + p[2] * w.blue) + sum) / (2 * sum));
  }
}

void pixel_positions(std::span<const uint8_t, kFramePixels> luma, const PositionTable& positions,
                     const Placement& picture, std::span<int32_t, kFramePixels> out) {
  constexpr int kW = zaf::kFrameWidth, kH = zaf::kFrameHeight;
  // A picture partly off the frame is cut to it: left -10 and width 50 fill columns 0 to 39.
  const int x0 = std::clamp(picture.left, 0, kW), x1 = std::clamp(picture.left + picture.width, 0, kW);
  const int y0 = std::clamp(picture.top, 0, kH), y1 = std::clamp(picture.top + picture.height, 0, kH);
  std::fill(out.begin(), out.end(), 0);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const size_t i = size_t(y * kW + x);
      out[i] = positions[luma[i]];
    }
}

void nearest_greys(std::span<const uint8_t, kFramePixels> luma, const PositionTable& positions,
                   std::span<uint8_t, kFramePixels> greys) {
  for (size_t i = 0; i < luma.size(); ++i) greys[i] = nearest_grey(positions[luma[i]]);
}

void nearest_greys(std::span<const int32_t, kFramePixels> positions,
                   std::span<uint8_t, kFramePixels> greys) {
  for (size_t i = 0; i < positions.size(); ++i) greys[i] = nearest_grey(positions[i]);
}

void grey_frame(std::span<const uint8_t, kFramePixels> greys, PalettePicture& picture) {
  picture.palette = {};  // colours past the four greys stay black
  // Colour number g stands for grey g, so the greys can be copied as they are into the pixels.
  for (size_t g = 0; g < kGreys; ++g)
    picture.palette.green[g] = picture.palette.red[g] = picture.palette.blue[g] = kGreyIntensities[g];
  std::copy(greys.begin(), greys.end(), picture.pixels.begin());
  end_on_last_pixel_colour(picture);
}

}  // namespace zaf::capture
