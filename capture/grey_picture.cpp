#include "capture/grey_picture.h"

#include <algorithm>

namespace zaf::capture {

namespace {

constexpr int kLumaPerLevel = kTopLuma / kTopLevel;  // 17
constexpr int kMaxWeight = 255;

}  // namespace

bool levels_valid(const LumaLevels& levels) {
  return levels.black >= 0 && levels.black <= kTopLevel && levels.white >= 0 &&
         levels.white <= kTopLevel && levels.black + levels.white < kTopLevel;
}

PositionTable make_position_table(const LumaLevels& levels) {
  const int black = kLumaPerLevel * levels.black;
  const int range = kLumaPerLevel * (kTopLevel - levels.black - levels.white);
  PositionTable table{};
  for (int luma = 0; luma < kLumaValues; ++luma) {
    const int above = std::clamp(luma - black, 0, range);
    // kTopGrey steps over the range, rounded to the nearest unit.
    table[size_t(luma)] = int32_t((2 * int64_t(above) * kTopGrey * kStepUnits + range) / (2 * range));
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
    luma[i] = uint8_t((2 * (p[0] * w.red + p[1] * w.green + p[2] * w.blue) + sum) / (2 * sum));
  }
}

void nearest_greys(std::span<const uint8_t, kFramePixels> luma, const PositionTable& positions,
                   std::span<uint8_t, kFramePixels> greys) {
  for (size_t i = 0; i < luma.size(); ++i) greys[i] = nearest_grey(positions[luma[i]]);
}

void grey_frame(std::span<const uint8_t, kFramePixels> greys, PalettePicture& picture) {
  picture.palette = {};  // colours past the four greys stay black
  for (size_t g = 0; g < kGreys; ++g)
    picture.palette.green[g] = picture.palette.red[g] = picture.palette.blue[g] = kGreyIntensities[g];
  std::copy(greys.begin(), greys.end(), picture.pixels.begin());
  end_on_last_pixel_colour(picture);
}

}  // namespace zaf::capture
