// Scaling decoded pictures onto the 96 x 92 frame, to the geometry capture/ works out for
// them: the part of the stored picture shown, its turn, and its placement (fit with black
// bars, or fill and crop).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "capture/luma_scaler.h"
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

  // The same as luma, one byte a pixel, black around it, scaled by the capture core's luma
  // scaler (capture/luma_scaler.h) as the page scales it: the luma as the file stores it
  // (the Y plane of 8-bit YUV as it is; other YUV first made 8-bit luma at full size), limited
  // range brought to full range; for pictures held as RGB (packed or planar), the RGB
  // weighed as Rec. 601.
  bool scale_luma(const AVFrame& picture, const zaf::capture::SourceGeometry& geometry,
                  std::span<uint8_t, zaf::capture::kFramePixels> frame, std::string& error);
  // The same with the luma weighed from the picture's RGB (YUV made RGB at full size first)
  // by weights (kommake's --weights), as the page weighs a browser's RGB.
  bool scale_weighed(const AVFrame& picture, const zaf::capture::SourceGeometry& geometry,
                     const zaf::capture::RgbWeights& weights,
                     std::span<uint8_t, zaf::capture::kFramePixels> frame, std::string& error);
  // The same luma scaled by the media library's bicubic filter, as kommake scaled it before
  // the capture core had a scaler: the quality bench's reference, which stays put when the
  // scaler changes.
  bool scale_luma_bicubic(const AVFrame& picture, const zaf::capture::SourceGeometry& geometry,
                          std::span<uint8_t, zaf::capture::kFramePixels> frame, std::string& error);

  // The whole picture as stored, placed as mode says.
  bool scale(const AVFrame& picture, double pixel_aspect, zaf::capture::FitMode mode,
             std::span<uint8_t, zaf::capture::kFrameRgbaBytes> frame, std::string& error);
  bool scale_luma(const AVFrame& picture, double pixel_aspect, zaf::capture::FitMode mode,
                  std::span<uint8_t, zaf::capture::kFramePixels> frame, std::string& error);
  bool scale_luma_bicubic(const AVFrame& picture, double pixel_aspect, zaf::capture::FitMode mode,
                          std::span<uint8_t, zaf::capture::kFramePixels> frame, std::string& error);

  // Where the last picture scaled lies on the frame (black around it).
  const zaf::capture::Placement& placement() const { return placement_; }

 private:
  bool scale_to(const AVFrame& picture, const zaf::capture::SourceGeometry& geometry,
                AVPixelFormat format, int pixel_bytes, std::span<uint8_t> frame, std::string& error);

  bool scale_luma_by(const AVFrame& picture, const zaf::capture::SourceGeometry& geometry,
                     const zaf::capture::RgbWeights* weights,
                     std::span<uint8_t, zaf::capture::kFramePixels> frame, std::string& error);

  PictureTurner turner_;
  Scaler scaler_, converter_;
  Frame converted_;  // a picture whose luma is not there as it is, made 8-bit luma or RGBA
  zaf::capture::LumaScaler luma_;
  std::vector<uint8_t> scaled_;  // the whole scaled source, before it is cut to the frame
  zaf::capture::Placement placement_;
};

}  // namespace media
