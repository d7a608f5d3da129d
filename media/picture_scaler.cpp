#include "media/picture_scaler.h"

#include <algorithm>
#include <cstring>

namespace media {

namespace {

constexpr int kW = zaf::kFrameWidth, kH = zaf::kFrameHeight;
using zaf::capture::kRgbaBytes;

// The whole picture as stored: nothing to fail on without a crop.
zaf::capture::SourceGeometry whole_picture(const AVFrame& picture, double pixel_aspect,
                                           zaf::capture::FitMode mode) {
  zaf::capture::SourceGeometry g;
  std::string unused;
  zaf::capture::source_geometry(picture.width, picture.height, {pixel_aspect, mode, {}, false, {}}, g, unused);
  return g;
}

}  // namespace

bool PictureScaler::scale(const AVFrame& picture, const zaf::capture::SourceGeometry& geometry,
                          std::span<uint8_t, zaf::capture::kFrameRgbaBytes> frame, std::string& error) {
  if (!scale_to(picture, geometry, AV_PIX_FMT_RGBA, kRgbaBytes, frame, error)) return false;
  // A source's transparency shows as it is over black: the frame has no alpha.
  for (size_t i = 3; i < frame.size(); i += kRgbaBytes) frame[i] = 0xFF;
  return true;
}

bool PictureScaler::scale_luma(const AVFrame& picture, const zaf::capture::SourceGeometry& geometry,
                               std::span<uint8_t, zaf::capture::kFramePixels> frame, std::string& error) {
  return scale_to(picture, geometry, AV_PIX_FMT_GRAY8, 1, frame, error);
}

bool PictureScaler::scale(const AVFrame& picture, double pixel_aspect, zaf::capture::FitMode mode,
                          std::span<uint8_t, zaf::capture::kFrameRgbaBytes> frame, std::string& error) {
  return scale(picture, whole_picture(picture, pixel_aspect, mode), frame, error);
}

bool PictureScaler::scale_luma(const AVFrame& picture, double pixel_aspect, zaf::capture::FitMode mode,
                               std::span<uint8_t, zaf::capture::kFramePixels> frame, std::string& error) {
  return scale_luma(picture, whole_picture(picture, pixel_aspect, mode), frame, error);
}

bool PictureScaler::scale_to(const AVFrame& stored, const zaf::capture::SourceGeometry& geometry,
                             AVPixelFormat format, int pixel_bytes, std::span<uint8_t> frame,
                             std::string& error) {
  // The part shown, turned: the stored picture itself when it goes whole.
  const AVFrame* shown = turner_.cut(stored, geometry, error);
  if (shown == nullptr) return false;
  const AVFrame& picture = *shown;
  const zaf::capture::Placement& p = geometry.placement;
  placement_ = p;
  scaler_.reset(sws_getCachedContext(scaler_.release(), picture.width, picture.height,
                                     AVPixelFormat(picture.format), p.width, p.height,
                                     format, SWS_BICUBIC, nullptr, nullptr, nullptr));
  if (!scaler_) {
    error = "cannot scale its pictures";
    return false;
  }
  // Pictures in the source's own colour matrix and range, out in full range. Pictures
  // that are RGB already have no matrix; the call then changes nothing for RGBA. Luma taken
  // from RGB pictures is weighted as Rec. 601, which is also the matrix when none is stated;
  // luma of YUV pictures is their own.
  const int* matrix = sws_getCoefficients(picture.colorspace == AVCOL_SPC_UNSPECIFIED
                                              ? SWS_CS_DEFAULT : int(picture.colorspace));
  sws_setColorspaceDetails(scaler_.get(), matrix, picture.color_range == AVCOL_RANGE_JPEG,
                           sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);

  const size_t row = size_t(p.width) * size_t(pixel_bytes);
  scaled_.resize(row * size_t(p.height));
  uint8_t* out[] = {scaled_.data()};
  const int out_stride[] = {int(row)};
  const int rows = sws_scale(scaler_.get(), picture.data, picture.linesize, 0, picture.height, out, out_stride);
  if (rows <= 0) {
    error = "cannot scale its pictures";
    return false;
  }

  // Black around the picture, then the part of it that falls on the frame.
  std::fill(frame.begin(), frame.end(), uint8_t(0));
  const int x0 = std::max(0, p.left), x1 = std::min(kW, p.left + p.width);
  const int y0 = std::max(0, p.top), y1 = std::min(kH, p.top + p.height);
  for (int y = y0; y < y1; ++y)
    std::memcpy(&frame[size_t(y * kW + x0) * size_t(pixel_bytes)],
                &scaled_[size_t(y - p.top) * row + size_t(x0 - p.left) * size_t(pixel_bytes)],
                size_t(x1 - x0) * size_t(pixel_bytes));
  return true;
}

}  // namespace media
