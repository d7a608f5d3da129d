// Cutting out the part of a decoded picture that its geometry (capture/source_geometry.h)
// shows, and turning it as the file asks: the pixels are moved, not resampled, so what the
// scaler sees is the picture that a file turned and cropped by pixel moves decodes to.
#pragma once

#include <string>

#include "capture/source_geometry.h"
#include "media/av_handles.h"

namespace media {

class PictureTurner {
 public:
  // The part of picture that geometry names (made for a picture of its size), turned as it
  // says; picture itself when it goes whole. Null with a reason in error. What it gives
  // stays valid until the next call, and as long as picture's buffers do.
  const AVFrame* cut(const AVFrame& picture, const zaf::capture::SourceGeometry& geometry,
                     std::string& error);

 private:
  // picture's pixels at full size in a format whose pixels can be moved one by one.
  const AVFrame* converted(const AVFrame& picture, bool sideways, std::string& error);
  const AVFrame* cropped(const AVFrame& picture, const zaf::capture::PixelRect& part,
                         std::string& error);
  const AVFrame* turned(const AVFrame& picture, zaf::capture::Turn turn, std::string& error);

  Scaler converter_;
  Frame converted_, view_, turned_;
};

}  // namespace media
