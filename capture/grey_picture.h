// Pictures made for the four greys. A 96 x 92 luma frame (8-bit, full range, gamma-coded as
// stored) becomes a KOM frame whose palette holds one plain grey per clip grey and whose colour
// numbers pick them, so that kom2zaf's grey reduction gives every pixel the grey its luma
// rounds to: the nearest of 0, 85, 170 and 255 after the luma levels stretch it.
//
//   luma --tone, levels--> position 0..3 in grey steps --nearest--> grey --palette--> KOM frame
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "formats/kom.h"
#include "capture/palette_picture.h"
#include "capture/picture_placement.h"

namespace zaf::capture {

constexpr int kGreys = 4;
constexpr int kTopGrey = kGreys - 1;
constexpr int kLumaValues = 256;
constexpr int kTopLuma = kLumaValues - 1;
constexpr int kTopLevel = 15;  // luma levels run 0..15, as kom2zaf's levels do

// Intensity (0..15, the same for green, red and blue) of the palette colour that stands for
// each grey. Intensities 0-3, 6-7, 8-9 and 12-15 give greys 0, 1, 2 and 3 under kom2zaf's
// default levels (4, 4) and under plain levels (0, 0) alike, whatever the weights, since a
// plain grey's weighted mean is its intensity.
constexpr std::array<uint8_t, kGreys> kGreyIntensities = {0, 6, 9, 15};

// Positions are held in fixed point, this many units to a grey step: fine enough that
// rounding a position never moves it across a half step (a luma's exact place is on a half
// step or at least 1 / 510 of a step from it, more than half a unit).
constexpr int kStepUnits = 1024;
constexpr int kTopPosition = kTopGrey * kStepUnits;

// Luma levels on the 0..15 scale (luma / 17): luma at or below 17 x black is black, at or
// above 255 - 17 x white is white, and the range between is stretched over the four greys.
// 0 and 0 is plain rounding to the nearest grey.
struct LumaLevels {
  int black = 0;
  int white = 0;
};

// Each level 0..15 and a range of at least one step between them (black + white <= 14).
bool levels_valid(const LumaLevels& levels);

// The tone of the luma before the levels, on the luma as a fraction of full scale
// (v = luma / 255): contrast about the middle grey, then brightness added, then gamma,
//   v' = clamp((v - 1/2) x contrast + 1/2 + brightness, 0, 1) ^ (1 / gamma).
// Gamma above 1 lightens the middle greys and below 1 darkens them; black and white stay.
// The neutral tone (gamma 1, brightness 0, contrast 1) leaves every luma as it is.
struct LumaTone {
  double gamma = 1;
  double brightness = 0;
  double contrast = 1;
};
constexpr double kMinGamma = 0.1, kMaxGamma = 10;
constexpr double kMinBrightness = -1, kMaxBrightness = 1;
constexpr double kMinContrast = 0, kMaxContrast = 10;

// Each control within its limits above.
bool tone_valid(const LumaTone& tone);

// The tone's controls one at a time, as a command line sets them: each one's value and limits.
enum class ToneControl { gamma, brightness, contrast };
struct ToneLimits {
  double low, high;
};
ToneLimits tone_limits(ToneControl control);
double& tone_value(LumaTone& tone, ToneControl control);

// Every luma value after the tone, in units of 1 / kToneUnits of a luma value, rounded to
// the nearest unit: made once, for all of a run's frames. The neutral tone gives each luma
// value times kToneUnits exactly.
constexpr int kToneUnits = 256;
using ToneTable = std::array<int32_t, kLumaValues>;
ToneTable make_tone_table(const LumaTone& tone);

// Position of every luma value after the tone and the levels, 0..kTopPosition, rounded to
// the nearest unit. With the neutral tone each is the position of the luma itself.
using PositionTable = std::array<int32_t, kLumaValues>;
PositionTable make_position_table(const LumaLevels& levels, const LumaTone& tone = {});

// Each pixel's position on the frame, kTopPosition at most.
using PixelPositions = std::array<int32_t, kFramePixels>;

// Where a frame holds its picture: all of it, unless the picture is placed with black
// around it.
constexpr Placement kWholeFrame{zaf::kFrameWidth, zaf::kFrameHeight, 0, 0};

// Each pixel's position: its luma's in positions where picture lies on the frame, and 0
// (black) around it, so that what a fit puts around the picture stays black whatever the
// tone.
void pixel_positions(std::span<const uint8_t, kFramePixels> luma, const PositionTable& positions,
                     const Placement& picture, std::span<int32_t, kFramePixels> out);

// The grey nearest a position (halves up), 0..3.
constexpr uint8_t nearest_grey(int32_t position) {
  const int32_t grey = (position + kStepUnits / 2) / kStepUnits;
  return uint8_t(grey < 0 ? 0 : grey > kTopGrey ? kTopGrey : grey);
}

// Colour weights of a luma taken from RGBA; all 0 means "none given".
struct LumaWeights {
  int green = 0, red = 0, blue = 0;
};

// Each weight 0..255 and a sum above 0.
bool weights_valid(const LumaWeights& weights);

// The weighted mean of each pixel's red, green and blue, rounded, into luma.
void luma_from_rgba(std::span<const uint8_t> rgba, const LumaWeights& weights,
                    std::span<uint8_t, kFramePixels> luma);

// Each pixel's nearest grey after the levels.
void nearest_greys(std::span<const uint8_t, kFramePixels> luma, const PositionTable& positions,
                   std::span<uint8_t, kFramePixels> greys);
// The same from each pixel's position.
void nearest_greys(std::span<const int32_t, kFramePixels> positions,
                   std::span<uint8_t, kFramePixels> greys);

// The palette and colour numbers of a frame of greys 0..3: each grey's colour is its plain
// grey, and the picture ends on the colour every capture's last pixel has.
void grey_frame(std::span<const uint8_t, kFramePixels> greys, PalettePicture& picture);

}  // namespace zaf::capture
