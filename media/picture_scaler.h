// Scaling decoded pictures onto the 96 x 92 frame, to the geometry capture/ works out for
// them: the part of the stored picture shown, its turn, and its placement (fit with black
// bars, or fill and crop).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "capture/picture_placement.h"
#include "capture/source_geometry.h"
#include "media/av_handles.h"
#include "media/picture_turner.h"

namespace media {

// Scales decoded pictures of any size and pixel format into the frame as RGBA or as luma,
// full range.
class PictureScaler {
 public:
  // Writes the part of picture that geometry (made for a picture of its size) shows, turned
  // and placed as it says, into frame (96 x 92 RGBA, black around it).
  bool scale(const AVFrame& picture, const zaf::capture::SourceGeometry& geometry,
             std::span<uint8_t, zaf::capture::kFrameRgbaBytes> frame, std::string& error);

  // The same as luma, one byte a pixel, black around it: the luma as the file stores it
  // (its own colour matrix; Rec. 601 for pictures held as RGB or stating none), limited
  // range brought to full range.
  bool scale_luma(const AVFrame& picture, const zaf::capture::SourceGeometry& geometry,
                  std::span<uint8_t, zaf::capture::kFramePixels> frame, std::string& error);

  // The whole picture as stored, placed as mode says.
  bool scale(const AVFrame& picture, double pixel_aspect, zaf::capture::FitMode mode,
             std::span<uint8_t, zaf::capture::kFrameRgbaBytes> frame, std::string& error);
  bool scale_luma(const AVFrame& picture, double pixel_aspect, zaf::capture::FitMode mode,
                  std::span<uint8_t, zaf::capture::kFramePixels> frame, std::string& error);

  // Where the last picture scaled lies on the frame (black around it).
  const zaf::capture::Placement& placement() const { return placement_; }

 private:
  bool scale_to(const AVFrame& picture, const zaf::capture::SourceGeometry& geometry,
                AVPixelFormat format, int pixel_bytes, std::span<uint8_t> frame, std::string& error);

  PictureTurner turner_;
  Scaler scaler_;
  std::vector<uint8_t> scaled_;  // the whole scaled source, before it is cut to the frame
  zaf::capture::Placement placement_;
};

}  // namespace media
