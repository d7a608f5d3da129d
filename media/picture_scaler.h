// Scaling decoded pictures onto the 96 x 92 frame, to the placement capture/ works out for
// them (fit with black bars, or fill and crop).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "av_handles.h"
#include "capture/picture_placement.h"

namespace media {

// Scales decoded pictures of any size and pixel format into the frame as RGBA, full range.
class PictureScaler {
 public:
  // Writes picture, placed as mode says, into frame (96 x 92 RGBA, black around it).
  bool scale(const AVFrame& picture, double pixel_aspect, zaf::capture::FitMode mode,
             std::span<uint8_t, zaf::capture::kFrameRgbaBytes> frame, std::string& error);

 private:
  Scaler scaler_;
  std::vector<uint8_t> scaled_;  // the whole scaled source, before it is cut to the frame
};

}  // namespace media
