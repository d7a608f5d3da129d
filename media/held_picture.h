// The latest decoded picture, kept (by a reference to its buffers, not a copy) until the
// next one replaces it, and scaled onto the 96 x 92 frame when a frame needs it: a maker
// that picks pictures by time scales only the ones it shows.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "av_handles.h"
#include "picture_scaler.h"

namespace media {

class HeldPicture {
 public:
  HeldPicture();

  // Keeps picture in place of the one held. False with a reason in error.
  bool hold(const AVFrame& picture, std::string& error);
  bool empty() const { return !held_; }

  // The held picture, placed as mode says, into frame as RGBA.
  bool scale(double pixel_aspect, zaf::capture::FitMode mode,
             std::span<uint8_t, zaf::capture::kFrameRgbaBytes> frame, std::string& error);
  // The same placement as luma, a byte a pixel (PictureScaler::scale_luma).
  bool scale_luma(double pixel_aspect, zaf::capture::FitMode mode,
                  std::span<uint8_t, zaf::capture::kFramePixels> frame, std::string& error);

 private:
  Frame frame_;
  bool held_ = false;
  PictureScaler scaler_;
};

}  // namespace media
