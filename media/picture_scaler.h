// Scaling decoded pictures onto the 96 x 92 frame, to the placement capture/ works out for
// them (fit with black bars, or fill and crop).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "media/av_handles.h"
#include "capture/picture_placement.h"

namespace media {

// Scales decoded pictures of any size and pixel format into the frame as RGBA or as luma,
// full range.
class PictureScaler {
 public:
  // Writes picture, placed as mode says, into frame (96 x 92 RGBA, black around it).
  bool scale(const AVFrame& picture, double pixel_aspect, zaf::capture::FitMode mode,
             std::span<uint8_t, zaf::capture::kFrameRgbaBytes> frame, std::string& error);

  // The same placement as luma, one byte a pixel, black around it: the luma as the file
  // stores it (its own colour matrix; Rec. 601 for pictures held as RGB or stating none),
  // limited range brought to full range.
  bool scale_luma(const AVFrame& picture, double pixel_aspect, zaf::capture::FitMode mode,
                  std::span<uint8_t, zaf::capture::kFramePixels> frame, std::string& error);

  // Where the last picture scaled lies on the frame (black around it).
  const zaf::capture::Placement& placement() const { return placement_; }

 private:
  bool scale_to(const AVFrame& picture, double pixel_aspect, zaf::capture::FitMode mode,
                AVPixelFormat format, int pixel_bytes, std::span<uint8_t> frame, std::string& error);

  Scaler scaler_;
  std::vector<uint8_t> scaled_;  // the whole scaled source, before it is cut to the frame
  zaf::capture::Placement placement_;
};

}  // namespace media
