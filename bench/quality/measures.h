// How close a four-grey rendering is to its source's luma, frame by frame: SSIM, PSNR, PSNR
// after a slight blur of both (what a viewer sees from a distance), and flicker (the share of
// pixels that change grey where the source holds still).
#pragma once

#include <array>
#include <cstdint>

#include "formats/kom.h"

namespace quality {

constexpr int kW = zaf::kFrameWidth, kH = zaf::kFrameHeight;
constexpr int kPixels = kW * kH;
constexpr int kGreyLuma = 85;  // luma of grey 1; grey g shows as g x 85
// A pixel's source holds still when its luma moves by less than this from one frame to the next.
constexpr int kStillLuma = 3;
constexpr double kPeakLuma = 255;
constexpr double kTopDecibels = 99.99;  // shown for identical pictures

using LumaFrame = std::array<uint8_t, kPixels>;
using Plane = std::array<double, kPixels>;

// Mean SSIM of two frames: Gaussian windows (sigma 1.5, 11 x 11) wholly inside the frame.
double frame_ssim(const LumaFrame& a, const LumaFrame& b);

// The frame blurred by a Gaussian of sigma one pixel (edges repeated).
void blur(const LumaFrame& frame, Plane& out);

// PSNR of a summed squared error over a number of pixels; kTopDecibels when it is 0.
double psnr(double squared_error, double pixels);

// The measures of a rendering against its source, added a frame at a time.
class PictureMeasures {
 public:
  // source: the source's luma at the frame's time; shown: the rendering's luma (greys x 85).
  void add(const LumaFrame& source, const LumaFrame& shown);

  int frames() const { return frames_; }
  double ssim() const { return frames_ ? ssim_sum_ / frames_ : 0; }
  double psnr() const { return quality::psnr(squared_, double(frames_) * kPixels); }
  double blurred_psnr() const { return quality::psnr(blurred_squared_, double(frames_) * kPixels); }
  // Percent of still pixels (after the first frame) whose grey changed; 0 with none.
  double flicker_percent() const { return still_ ? 100.0 * still_changed_ / double(still_) : 0; }
  // Pixels whose grey changed from one frame to the next, wherever the source went.
  long changed() const { return changed_; }

 private:
  int frames_ = 0;
  double ssim_sum_ = 0, squared_ = 0, blurred_squared_ = 0;
  long still_ = 0, still_changed_ = 0, changed_ = 0;
  LumaFrame last_source_{}, last_shown_{};
};

}  // namespace quality
