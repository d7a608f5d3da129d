// Where a source picture lands on the 96 x 92 frame of the screen the clips are made for,
// where each pixel shows 5:4 wide (so a whole frame shows about 4:3), keeping the source's
// shapes: fit shows all of it with black bars, fill covers the frame and crops the rest.
// Pure geometry: whoever scales the picture does so to this placement.
#pragma once

#include "formats/kom.h"

namespace zaf::capture {

constexpr int kScreenPixelWidth = 5, kScreenPixelHeight = 4;  // a frame pixel's shape
constexpr int kFramePixels = zaf::kFrameWidth * zaf::kFrameHeight;  // 8832; luma: a byte each
constexpr int kRgbaBytes = 4;
constexpr int kFrameRgbaBytes = kFramePixels * kRgbaBytes;

enum class FitMode { fit, fill };

// Where the scaled source lands: its whole size in frame pixels, and the frame position of
// its top left corner (negative where fill crops it).
struct Placement {
  int width = 0, height = 0;
  int left = 0, top = 0;
};

// source_pixel_aspect is a source pixel's width over its height on its own screen.
Placement place_picture(int source_width, int source_height, double source_pixel_aspect, FitMode mode);

}  // namespace zaf::capture
