#include "capture/picture_placement.h"

#include <algorithm>
#include <cmath>

namespace zaf::capture {

namespace {

constexpr int kW = zaf::kFrameWidth, kH = zaf::kFrameHeight;
constexpr double kScreenPixelAspect = double(kScreenPixelWidth) / kScreenPixelHeight;
// Stranger shapes than this are taken as this, so a scaled picture stays a sane size.
constexpr double kMaxShape = 16;

int at_least_one(double v) { return std::max(1, int(std::lround(v))); }

}  // namespace

Placement place_picture(int source_width, int source_height, double source_pixel_aspect, FitMode mode) {
  double shape = source_pixel_aspect > 0 ? source_width * source_pixel_aspect / source_height : 1;
  shape = std::clamp(shape, 1 / kMaxShape, kMaxShape);
  const double frame_shape = kW * kScreenPixelAspect / kH;
  // Wider than the frame: fit matches the widths, fill the heights; taller, the other way.
  const bool match_width = (shape >= frame_shape) == (mode == FitMode::fit);
  Placement p;
  if (match_width) {
    p.width = kW;
    p.height = at_least_one(kW * kScreenPixelAspect / shape);
  } else {
    p.height = kH;
    p.width = at_least_one(kH * shape / kScreenPixelAspect);
  }
  p.left = (kW - p.width) / 2;
  p.top = (kH - p.height) / 2;
  return p;
}

}  // namespace zaf::capture
