#include "media/picture_scaler.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavutil/pixdesc.h>
}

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

// Whether plane 0 of a picture of this format is its luma, a byte a pixel: 8-bit YUV, planar
// or semi-planar, and grey.
bool luma_plane_first(const AVPixFmtDescriptor& d) {
  if ((d.flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_BITSTREAM |
                  AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_BAYER | AV_PIX_FMT_FLAG_FLOAT)) != 0)
    return false;
  const AVComponentDescriptor& y = d.comp[0];
  return y.plane == 0 && y.step == 1 && y.depth == 8 && y.shift == 0 && y.offset == 0;
}

// Packed 8-bit RGB whose bytes the capture core weighs as they are.
bool packed_rgb(AVPixelFormat format, zaf::capture::RgbPlane& rgb) {
  switch (format) {
    case AV_PIX_FMT_RGB24: rgb.pixel_bytes = 3, rgb.order = zaf::capture::RgbOrder::rgb; return true;
    case AV_PIX_FMT_BGR24: rgb.pixel_bytes = 3, rgb.order = zaf::capture::RgbOrder::bgr; return true;
    case AV_PIX_FMT_RGBA:
    case AV_PIX_FMT_RGB0: rgb.pixel_bytes = 4, rgb.order = zaf::capture::RgbOrder::rgb; return true;
    case AV_PIX_FMT_BGRA:
    case AV_PIX_FMT_BGR0: rgb.pixel_bytes = 4, rgb.order = zaf::capture::RgbOrder::bgr; return true;
    default: return false;
  }
}

// Has scaler read picture in its own colour matrix and range and write full range. Pictures
// that are RGB already have no matrix; the call then changes nothing for RGB out. Luma taken
// from RGB pictures is weighted as Rec. 601, which is also the matrix when none is stated;
// luma of YUV pictures is their own.
void read_source_colours(SwsContext& scaler, const AVFrame& picture) {
  const int* matrix = sws_getCoefficients(picture.colorspace == AVCOL_SPC_UNSPECIFIED
                                              ? SWS_CS_DEFAULT : int(picture.colorspace));
  sws_setColorspaceDetails(&scaler, matrix, picture.color_range == AVCOL_RANGE_JPEG,
                           sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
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
  return scale_luma_by(picture, geometry, nullptr, frame, error);
}

bool PictureScaler::scale_weighed(const AVFrame& picture, const zaf::capture::SourceGeometry& geometry,
                                  const zaf::capture::RgbWeights& weights,
                                  std::span<uint8_t, zaf::capture::kFramePixels> frame, std::string& error) {
  return scale_luma_by(picture, geometry, &weights, frame, error);
}

// weights: null for the luma the file stores (RGB weighed as Rec. 601).
bool PictureScaler::scale_luma_by(const AVFrame& stored, const zaf::capture::SourceGeometry& geometry,
                                  const zaf::capture::RgbWeights* weights,
                                  std::span<uint8_t, zaf::capture::kFramePixels> frame, std::string& error) {
  const zaf::capture::RgbWeights rgb_weights =
      weights != nullptr ? *weights : zaf::capture::weights_of(zaf::capture::LumaMatrix::rec601);
  const AVPixelFormat format = AVPixelFormat(stored.format);
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
  if (d == nullptr) {
    error = "cannot scale its pictures";
    return false;
  }
  placement_ = geometry.placement;
  if (format == AV_PIX_FMT_GBRP && stored.linesize[0] == stored.linesize[1] &&
      stored.linesize[0] == stored.linesize[2]) {
    // Planar RGB, green first.
    const zaf::capture::RgbPlanes planes{stored.data[2], stored.data[0], stored.data[1], stored.linesize[0],
                                         stored.width, stored.height};
    if (luma_.scale_rgb(planes, rgb_weights, geometry, frame)) return true;
    error = "cannot scale its pictures";
    return false;
  }
  const AVFrame* picture = &stored;
  zaf::capture::RgbPlane rgb;
  if ((weights != nullptr || !luma_plane_first(*d)) && !packed_rgb(format, rgb)) {
    // Other pictures first made 8-bit luma (full range) or RGBA at their own size; RGBA
    // whenever weights weigh their RGB.
    const bool is_rgb = weights != nullptr || (d->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL)) != 0;
    const AVPixelFormat to = is_rgb ? AV_PIX_FMT_RGBA : AV_PIX_FMT_GRAY8;
    const int w = stored.width, h = stored.height;
    converter_.reset(sws_getCachedContext(converter_.release(), w, h, format, w, h, to, SWS_POINT,
                                          nullptr, nullptr, nullptr));
    if (!converter_ || !converted_ || converted_->format != to || converted_->width != w ||
        converted_->height != h) {
      converted_.reset(av_frame_alloc());
      if (converted_) {
        converted_->format = to;
        converted_->width = w;
        converted_->height = h;
        if (av_frame_get_buffer(converted_.get(), 0) < 0) converted_.reset();
      }
    }
    if (!converter_ || !converted_) {
      error = "cannot scale its pictures";
      return false;
    }
    read_source_colours(*converter_, stored);
    if (sws_scale(converter_.get(), stored.data, stored.linesize, 0, h, converted_->data,
                  converted_->linesize) <= 0) {
      error = "cannot scale its pictures";
      return false;
    }
    converted_->color_range = AVCOL_RANGE_JPEG;
    picture = converted_.get();
    if (is_rgb) packed_rgb(AV_PIX_FMT_RGBA, rgb);
  }
  bool scaled;
  if (picture->format == AV_PIX_FMT_RGBA || (picture == &stored && packed_rgb(format, rgb))) {
    rgb.data = picture->data[0];
    rgb.stride = picture->linesize[0];
    rgb.width = picture->width;
    rgb.height = picture->height;
    scaled = luma_.scale_rgb(rgb, rgb_weights, geometry, frame);
  } else {
    // yuvj formats are full range whatever their pictures state.
    const bool full = picture->color_range == AVCOL_RANGE_JPEG || std::strncmp(d->name, "yuvj", 4) == 0;
    scaled = luma_.scale({picture->data[0], picture->linesize[0], picture->width, picture->height, full},
                         geometry, frame);
  }
  if (!scaled) error = "cannot scale its pictures";
  return scaled;
}

bool PictureScaler::scale_luma_bicubic(const AVFrame& picture, const zaf::capture::SourceGeometry& geometry,
                                       std::span<uint8_t, zaf::capture::kFramePixels> frame,
                                       std::string& error) {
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

bool PictureScaler::scale_luma_bicubic(const AVFrame& picture, double pixel_aspect, zaf::capture::FitMode mode,
                                       std::span<uint8_t, zaf::capture::kFramePixels> frame,
                                       std::string& error) {
  return scale_luma_bicubic(picture, whole_picture(picture, pixel_aspect, mode), frame, error);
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
  read_source_colours(*scaler_, picture);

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
