// Dithering toward the four greys that holds still where the picture does. Each frame is
// error-diffused (Floyd-Steinberg weights, rows walked in alternate directions) from the luma
// positions; a pixel keeps the grey it had in the frame before while the wanted value (its
// position plus the error brought to it) stays within the hold of that grey, so a still or
// slightly noisy source gives the same greys frame after frame and the clip's frame coder can
// copy them.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "capture/grey_picture.h"

namespace zaf::capture {

struct DitherSettings {
  int hold = 11 * kStepUnits / 16;  // units: how far the wanted value may stray from the last grey
  int diffused = 15;                // sixteenths of each pixel's error passed on to its neighbours
};

class GreyDither {
 public:
  explicit GreyDither(const DitherSettings& settings = {}) : settings_(settings) {}

  // The greys of the next frame; the first frame (and the first after reset) is plain
  // error diffusion.
  void dither(std::span<const uint8_t, kFramePixels> luma, const PositionTable& positions,
              std::span<uint8_t, kFramePixels> greys);
  // The same from each pixel's position.
  void dither(std::span<const int32_t, kFramePixels> positions, std::span<uint8_t, kFramePixels> greys);

  void reset() { has_last_ = false; }

 private:
  DitherSettings settings_;
  std::array<uint8_t, kFramePixels> last_{};
  bool has_last_ = false;
};

}  // namespace zaf::capture
