#include "media/picture_turner.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace media {

namespace {

namespace capture = zaf::capture;

constexpr int kTile = 32;  // pixels moved a square at a time, so both sides stay in cache

// Planes 1 and 2 hold the colour, subsampled as the format says; the others are whole.
bool subsampled_plane(int plane) { return plane == 1 || plane == 2; }

// Whether a picture of this format can be moved pixel by pixel, plane by plane: every
// plane a grid of pixels of whole bytes (no bit-packed pixels, no pixels that share their
// colour bytes with their neighbours in one plane, no colour-filter mosaic).
bool movable(const AVPixFmtDescriptor& d) {
  if ((d.flags & (AV_PIX_FMT_FLAG_BITSTREAM | AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_BAYER)) != 0)
    return false;
  const bool subsampled = d.log2_chroma_w != 0 || d.log2_chroma_h != 0;
  return !(subsampled && d.nb_components >= 3 && d.comp[1].plane == d.comp[0].plane);
}

bool same_components(const AVPixFmtDescriptor& a, const AVPixFmtDescriptor& b) {
  if (a.nb_components != b.nb_components || a.flags != b.flags) return false;
  for (int c = 0; c < a.nb_components; ++c) {
    const AVComponentDescriptor &x = a.comp[c], &y = b.comp[c];
    if (x.plane != y.plane || x.step != y.step || x.offset != y.offset || x.shift != y.shift ||
        x.depth != y.depth)
      return false;
  }
  return true;
}

// Formats named yuvj... are full range whatever their pictures state.
bool full_range_format(const AVPixFmtDescriptor& d) { return std::strncmp(d.name, "yuvj", 4) == 0; }

// The format of a picture of format turned sideways: its own, unless its colour is
// subsampled more one way than the other (4:2:2); then the one subsampled the other way
// (4:4:0), where there is one.
AVPixelFormat sideways_format(AVPixelFormat format) {
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
  if (d->log2_chroma_w == d->log2_chroma_h) return format;
  for (const AVPixFmtDescriptor* o = av_pix_fmt_desc_next(nullptr); o != nullptr; o = av_pix_fmt_desc_next(o))
    if (o->log2_chroma_w == d->log2_chroma_h && o->log2_chroma_h == d->log2_chroma_w &&
        same_components(*d, *o) && full_range_format(*o) == full_range_format(*d))
      return av_pix_fmt_desc_get_id(o);
  return AV_PIX_FMT_NONE;
}

// What a picture whose pixels cannot be moved as they are is converted to first, at its own
// size, in its own colour matrix and range: RGB as RGBA, grey as grey, YUV without
// subsampling.
AVPixelFormat movable_format(const AVPixFmtDescriptor& d) {
  if ((d.flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_BAYER)) != 0) return AV_PIX_FMT_RGBA;
  if (d.nb_components <= 2) return AV_PIX_FMT_GRAY8;
  return (d.flags & AV_PIX_FMT_FLAG_ALPHA) != 0 ? AV_PIX_FMT_YUVA444P : AV_PIX_FMT_YUV444P;
}

// A plane's width and height in its pixels.
capture::PixelPoint plane_size(const AVPixFmtDescriptor& d, int plane, int width, int height) {
  if (!subsampled_plane(plane)) return {width, height};
  return {AV_CEIL_RSHIFT(width, d.log2_chroma_w), AV_CEIL_RSHIFT(height, d.log2_chroma_h)};
}

// The bytes of one pixel of a plane: the step of the components it holds.
int pixel_bytes(const AVPixFmtDescriptor& d, int plane) {
  for (int c = 0; c < d.nb_components; ++c)
    if (d.comp[c].plane == plane) return d.comp[c].step;
  return 0;
}

// Moves the pixels of a plane of bytes-byte pixels into to (to_size), whose pixel (u, v) is
// from's pixel at origin + u x along + v x down.
template <int kBytes>
void move_pixels(const uint8_t* from, int from_stride, uint8_t* to, int to_stride,
                 capture::PixelPoint to_size, capture::PixelPoint origin, capture::PixelPoint along,
                 capture::PixelPoint down, int bytes) {
  const ptrdiff_t step_u = ptrdiff_t(along.y) * from_stride + ptrdiff_t(along.x) * bytes;
  const ptrdiff_t step_v = ptrdiff_t(down.y) * from_stride + ptrdiff_t(down.x) * bytes;
  const uint8_t* start = from + ptrdiff_t(origin.y) * from_stride + ptrdiff_t(origin.x) * bytes;
  for (int v0 = 0; v0 < to_size.y; v0 += kTile)
    for (int u0 = 0; u0 < to_size.x; u0 += kTile) {
      const int v1 = std::min(to_size.y, v0 + kTile), u1 = std::min(to_size.x, u0 + kTile);
      for (int v = v0; v < v1; ++v) {
        uint8_t* out = to + ptrdiff_t(v) * to_stride + ptrdiff_t(u0) * bytes;
        const uint8_t* in = start + v * step_v + u0 * step_u;
        for (int u = u0; u < u1; ++u, out += bytes, in += step_u)
          std::memcpy(out, in, kBytes > 0 ? size_t(kBytes) : size_t(bytes));
      }
    }
}

using PixelMover = void (*)(const uint8_t*, int, uint8_t*, int, capture::PixelPoint, capture::PixelPoint,
                            capture::PixelPoint, capture::PixelPoint, int);

PixelMover mover_for(int bytes) {
  switch (bytes) {
    case 1: return move_pixels<1>;
    case 2: return move_pixels<2>;
    case 3: return move_pixels<3>;
    case 4: return move_pixels<4>;
    case 6: return move_pixels<6>;
    case 8: return move_pixels<8>;
    default: return move_pixels<0>;
  }
}

void copy_colour_details(const AVFrame& from, AVFrame& to) {
  to.color_range = from.color_range;
  to.colorspace = from.colorspace;
  to.color_primaries = from.color_primaries;
  to.color_trc = from.color_trc;
  to.chroma_location = from.chroma_location;
  to.sample_aspect_ratio = from.sample_aspect_ratio;
}

// Makes frame a writable picture of this format and size, keeping its buffers when they fit.
bool make_frame(Frame& frame, AVPixelFormat format, int width, int height) {
  if (frame && frame->format == format && frame->width == width && frame->height == height &&
      av_frame_is_writable(frame.get()))
    return true;
  frame.reset(av_frame_alloc());
  if (!frame) return false;
  frame->format = format;
  frame->width = width;
  frame->height = height;
  return av_frame_get_buffer(frame.get(), 0) >= 0;
}

}  // namespace

const AVFrame* PictureTurner::cut(const AVFrame& picture, const capture::SourceGeometry& g,
                                  std::string& error) {
  if (picture.width != g.stored_width || picture.height != g.stored_height) {
    error = "cannot scale its pictures";
    return nullptr;
  }
  if (g.whole()) return &picture;
  const AVFrame* p = converted(picture, g.turn.sideways(), error);
  if (p != nullptr) p = cropped(*p, g.source, error);
  if (p != nullptr && !g.turn.none()) p = turned(*p, g.turn, error);
  return p;
}

const AVFrame* PictureTurner::converted(const AVFrame& picture, bool sideways, std::string& error) {
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(AVPixelFormat(picture.format));
  if (d == nullptr) {
    error = "cannot scale its pictures";
    return nullptr;
  }
  if (movable(*d) && (!sideways || sideways_format(AVPixelFormat(picture.format)) != AV_PIX_FMT_NONE))
    return &picture;
  const AVPixelFormat format = movable_format(*d);
  const int w = picture.width, h = picture.height;
  converter_.reset(sws_getCachedContext(converter_.release(), w, h, AVPixelFormat(picture.format), w, h,
                                        format, SWS_BICUBIC, nullptr, nullptr, nullptr));
  if (!converter_ || !make_frame(converted_, format, w, h)) {
    error = "cannot scale its pictures";
    return nullptr;
  }
  // The colours stay in the picture's own matrix and range, for the scaler to read as its.
  const int* matrix = sws_getCoefficients(picture.colorspace == AVCOL_SPC_UNSPECIFIED
                                              ? SWS_CS_DEFAULT : int(picture.colorspace));
  const int full = picture.color_range == AVCOL_RANGE_JPEG;
  sws_setColorspaceDetails(converter_.get(), matrix, full, matrix, full, 0, 1 << 16, 1 << 16);
  if (sws_scale(converter_.get(), picture.data, picture.linesize, 0, h, converted_->data,
                converted_->linesize) <= 0) {
    error = "cannot scale its pictures";
    return nullptr;
  }
  copy_colour_details(picture, *converted_);
  return converted_.get();
}

const AVFrame* PictureTurner::cropped(const AVFrame& picture, const capture::PixelRect& part,
                                      std::string& error) {
  if (part == capture::PixelRect{0, 0, picture.width, picture.height}) return &picture;
  if (!view_) view_.reset(av_frame_alloc());
  if (view_) av_frame_unref(view_.get());
  if (!view_ || av_frame_ref(view_.get(), &picture) < 0) {
    error = "out of memory";
    return nullptr;
  }
  view_->crop_left = size_t(part.x);
  view_->crop_top = size_t(part.y);
  view_->crop_right = size_t(picture.width - part.x - part.width);
  view_->crop_bottom = size_t(picture.height - part.y - part.height);
  if (av_frame_apply_cropping(view_.get(), AV_FRAME_CROP_UNALIGNED) < 0) {
    error = "cannot scale its pictures";
    return nullptr;
  }
  return view_.get();
}

const AVFrame* PictureTurner::turned(const AVFrame& picture, capture::Turn turn, std::string& error) {
  const AVPixelFormat format =
      turn.sideways() ? sideways_format(AVPixelFormat(picture.format)) : AVPixelFormat(picture.format);
  const capture::PixelPoint size = capture::turned_size(turn, picture.width, picture.height);
  if (!make_frame(turned_, format, size.x, size.y)) {
    error = "out of memory";
    return nullptr;
  }
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(AVPixelFormat(picture.format));
  const int planes = av_pix_fmt_count_planes(AVPixelFormat(picture.format));
  for (int plane = 0; plane < planes; ++plane) {
    const capture::PixelPoint from = plane_size(*d, plane, picture.width, picture.height);
    const capture::PixelPoint to = capture::turned_size(turn, from.x, from.y);
    // The pixel of the stored plane shown at (u, v) of the turned one, as it moves with u and v.
    const capture::PixelPoint origin = capture::stored_pixel(turn, from.x, from.y, {0, 0});
    const capture::PixelPoint u1 = capture::stored_pixel(turn, from.x, from.y, {1, 0});
    const capture::PixelPoint v1 = capture::stored_pixel(turn, from.x, from.y, {0, 1});
    const int bytes = pixel_bytes(*d, plane);
    mover_for(bytes)(picture.data[plane], picture.linesize[plane], turned_->data[plane],
                     turned_->linesize[plane], to, origin, {u1.x - origin.x, u1.y - origin.y},
                     {v1.x - origin.x, v1.y - origin.y}, bytes);
  }
  if ((d->flags & AV_PIX_FMT_FLAG_PAL) != 0) std::memcpy(turned_->data[1], picture.data[1], AVPALETTE_SIZE);
  copy_colour_details(picture, *turned_);
  if (turn.sideways() && picture.sample_aspect_ratio.num > 0)
    turned_->sample_aspect_ratio = av_inv_q(picture.sample_aspect_ratio);
  return turned_.get();
}

}  // namespace media
