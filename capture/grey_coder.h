// The picture coder of four-grey captures: each frame's luma (the file's own, or weighted from
// the RGBA picture) made into plain-grey palette pictures, rounded to the nearest grey or
// through the stable dither, whose state it keeps from frame to frame.
#pragma once

#include <array>
#include <span>

#include "capture/grey_dither.h"
#include "capture/grey_picture.h"
#include "capture/palette_picture.h"

namespace zaf::capture {

struct GreySettings {
  LumaLevels levels;
  LumaWeights weights;  // all 0: the luma is given with each frame
  bool dither = false;
  LumaTone tone;  // before the levels
};

class GreyCoder {
 public:
  // The settings must pass levels_valid, and weights_valid unless all weights are 0.
  explicit GreyCoder(const GreySettings& settings)
      : settings_(settings), positions_(make_position_table(settings.levels, settings.tone)) {}

  // Whether the luma comes from the RGBA picture (weights were given).
  bool weighs_rgba() const {
    return settings_.weights.green + settings_.weights.red + settings_.weights.blue > 0;
  }

  // The next frame from its luma, the picture lying at picture on it (black around it).
  void code(std::span<const uint8_t, kFramePixels> luma, PalettePicture& coded,
            const Placement& picture = kWholeFrame);
  // The next frame from its RGBA picture, weighted by the settings' weights.
  void code_rgba(std::span<const uint8_t, kFrameRgbaBytes> rgba, PalettePicture& coded,
                 const Placement& picture = kWholeFrame);

 private:
  GreySettings settings_;
  PositionTable positions_;
  GreyDither dither_;
  std::array<uint8_t, kFramePixels> luma_{}, greys_{};
  PixelPositions wanted_{};
};

}  // namespace zaf::capture
