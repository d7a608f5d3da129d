#include "held_picture.h"

namespace media {

namespace {

constexpr const char* kNothingHeld = "no picture to scale";

}  // namespace

HeldPicture::HeldPicture() : frame_(av_frame_alloc()) {}

bool HeldPicture::hold(const AVFrame& picture, std::string& error) {
  if (frame_) av_frame_unref(frame_.get());
  held_ = frame_ && av_frame_ref(frame_.get(), &picture) >= 0;
  if (!held_) error = "out of memory";
  return held_;
}

bool HeldPicture::scale(double pixel_aspect, zaf::capture::FitMode mode,
                        std::span<uint8_t, zaf::capture::kFrameRgbaBytes> frame, std::string& error) {
  if (!held_) return (error = kNothingHeld, false);
  return scaler_.scale(*frame_, pixel_aspect, mode, frame, error);
}

bool HeldPicture::scale_luma(double pixel_aspect, zaf::capture::FitMode mode,
                             std::span<uint8_t, zaf::capture::kFramePixels> frame, std::string& error) {
  if (!held_) return (error = kNothingHeld, false);
  return scaler_.scale_luma(*frame_, pixel_aspect, mode, frame, error);
}

}  // namespace media
