// Dithering toward the four greys that holds still where the picture does and follows it where
// it moves. Each frame starts from the greys of the frame before (the first from plain error
// diffusion, Floyd-Steinberg weights, rows walked in alternate directions); pixels whose luma
// moved by more than a margin start from that frame's error diffusion instead. A search then
// moves single pixels by one grey while that lowers the error the eye sees from a distance:
// the difference between the picture and the greys after a blur of one pixel (binomial
// weights 1 4 6 4 1 each way), plus a little of the plain difference. Leaving the grey of the
// frame before costs a price, and more for the first pixel of its byte of four, so a still or
// noisy source gives the same greys frame after frame and a change is made in as few of the
// clip's bytes as it can be: the clip's frame coder copies the rest.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "capture/grey_picture.h"

namespace zaf::capture {

// The prices, in hundredths of the blurred error of a lone pixel one grey step off.
struct DitherSettings {
  int change = 39;       // a pixel leaving its grey of the frame before
  int byte_change = 39;  // more, where no other pixel of its byte of four has left its grey
  int sharpness = 20;    // the weight of the plain (unblurred) error
  int fresh = 100;       // units: luma moved further than this starts from the error diffusion
  int passes = 8;        // the most sweeps of the search over the frame
};

class GreyDither {
 public:
  explicit GreyDither(const DitherSettings& settings = {}) : settings_(settings) {}

  // The greys of the next frame; the first frame (and the first after reset) has no frame
  // before to hold to.
  void dither(std::span<const uint8_t, kFramePixels> luma, const PositionTable& positions,
              std::span<uint8_t, kFramePixels> greys);
  // The same from each pixel's position.
  void dither(std::span<const int32_t, kFramePixels> positions, std::span<uint8_t, kFramePixels> greys);

  void reset() { has_last_ = false; }

 private:
  DitherSettings settings_;
  std::array<uint8_t, kFramePixels> last_{};
  std::array<int32_t, kFramePixels> last_positions_{};
  bool has_last_ = false;
};

// Plain error diffusion of the positions, the whole error passed on: the start of the search.
void diffuse_greys(std::span<const uint8_t, kFramePixels> luma, const PositionTable& positions,
                   std::span<uint8_t, kFramePixels> greys);
// The same from each pixel's position.
void diffuse_greys(std::span<const int32_t, kFramePixels> positions, std::span<uint8_t, kFramePixels> greys);

}  // namespace zaf::capture
