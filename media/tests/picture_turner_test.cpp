// Cutting out and turning decoded pictures by moving their pixels, in the pixel formats
// decoders give: every plane of the result is the stored plane's part, each pixel where the
// turn puts it (a 4:2:2 picture turned sideways becomes 4:4:0), and pictures whose pixels
// cannot be moved as they are (packed 4:2:2, one bit a pixel) are converted first, their
// luma the stored picture's.
#include "media/picture_turner.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace {

namespace capture = zaf::capture;

constexpr capture::Turn kAllTurns[] = {{0, false}, {1, false}, {2, false}, {3, false},
                                       {0, true},  {1, true},  {2, true},  {3, true}};

// A picture of format whose every byte is noise (a palette too).
media::Frame noise_picture(AVPixelFormat format, int width, int height, unsigned seed) {
  media::Frame f(av_frame_alloc());
  f->format = format, f->width = width, f->height = height;
  EXPECT_EQ(av_frame_get_buffer(f.get(), 0), 0);
  std::mt19937 random(seed);
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
  for (int plane = 0; plane < 4 && f->data[plane] != nullptr; ++plane) {
    const bool palette = plane == 1 && (d->flags & AV_PIX_FMT_FLAG_PAL) != 0;
    const int rows = palette ? 1 : (plane == 1 || plane == 2) ? AV_CEIL_RSHIFT(height, d->log2_chroma_h) : height;
    const int bytes = palette ? AVPALETTE_SIZE : f->linesize[plane];
    for (int row = 0; row < rows; ++row)
      for (int i = 0; i < bytes; ++i) f->data[plane][row * f->linesize[plane] + i] = uint8_t(random());
  }
  return f;
}

// The geometry of a width x height picture turned, cropped to crop of the turned picture
// (none when its width is 0).
capture::SourceGeometry geometry(int width, int height, capture::Turn turn, capture::PixelRect crop) {
  capture::SourceGeometry g;
  std::string error;
  EXPECT_TRUE(capture::source_geometry(width, height, {1, capture::FitMode::fit, turn, crop.width > 0, crop},
                                       g, error)) << error;
  return g;
}

// A plane's pixels, bytes each, in rows.
struct Plane {
  int width = 0, height = 0, bytes = 0;
  std::vector<uint8_t> pixels;
  friend bool operator==(const Plane&, const Plane&) = default;
};

Plane plane_of(const AVFrame& f, int plane) {
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(AVPixelFormat(f.format));
  Plane p;
  const bool sub = plane == 1 || plane == 2;
  p.width = sub ? AV_CEIL_RSHIFT(f.width, d->log2_chroma_w) : f.width;
  p.height = sub ? AV_CEIL_RSHIFT(f.height, d->log2_chroma_h) : f.height;
  for (int c = 0; c < d->nb_components; ++c)
    if (d->comp[c].plane == plane) p.bytes = d->comp[c].step;
  for (int y = 0; y < p.height; ++y)
    p.pixels.insert(p.pixels.end(), f.data[plane] + y * f.linesize[plane],
                    f.data[plane] + y * f.linesize[plane] + p.width * p.bytes);
  return p;
}

// The part of plane from (x, y), width x height of its pixels, turned pixel by pixel.
Plane turned_part(const Plane& from, int x, int y, int width, int height, capture::Turn turn) {
  Plane p;
  const capture::PixelPoint size = capture::turned_size(turn, width, height);
  p.width = size.x, p.height = size.y, p.bytes = from.bytes;
  p.pixels.resize(size_t(p.width * p.height * p.bytes));
  for (int v = 0; v < height; ++v)
    for (int u = 0; u < width; ++u) {
      const capture::PixelPoint t = capture::turned_pixel(turn, width, height, {u, v});
      std::memcpy(&p.pixels[size_t((t.y * p.width + t.x) * p.bytes)],
                  &from.pixels[size_t(((y + v) * from.width + x + u) * from.bytes)], size_t(from.bytes));
    }
  return p;
}

// The picture in format at its own size, by the scaler's defaults.
media::Frame converted(const AVFrame& f, AVPixelFormat format) {
  media::Frame out(av_frame_alloc());
  out->format = format, out->width = f.width, out->height = f.height;
  EXPECT_EQ(av_frame_get_buffer(out.get(), 0), 0);
  SwsContext* s = sws_getContext(f.width, f.height, AVPixelFormat(f.format), f.width, f.height, format,
                                 SWS_POINT, nullptr, nullptr, nullptr);
  EXPECT_NE(s, nullptr);
  sws_scale(s, f.data, f.linesize, 0, f.height, out->data, out->linesize);
  sws_freeContext(s);
  return out;
}

struct Size {
  int width, height;
  capture::PixelRect crop;  // of the turned picture; none when its width is 0
};
// An odd size whole, and a crop of an even one on even pixels (of subsampled colour).
constexpr Size kSizes[] = {{23, 17, {}}, {24, 18, {2, 4, 10, 8}}};

TEST(PictureTurner, EveryPlaneIsTheStoredPlanesPartTurned) {
  struct Case {
    AVPixelFormat format;
    AVPixelFormat sideways;  // the format of the picture turned a quarter
  };
  const Case cases[] = {
      {AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUV420P},  {AV_PIX_FMT_YUV422P, AV_PIX_FMT_YUV440P},
      {AV_PIX_FMT_YUVJ422P, AV_PIX_FMT_YUVJ440P}, {AV_PIX_FMT_NV12, AV_PIX_FMT_NV12},
      {AV_PIX_FMT_YUVA420P, AV_PIX_FMT_YUVA420P}, {AV_PIX_FMT_YUV420P10LE, AV_PIX_FMT_YUV420P10LE},
      {AV_PIX_FMT_RGB24, AV_PIX_FMT_RGB24},      {AV_PIX_FMT_RGBA64LE, AV_PIX_FMT_RGBA64LE},
      {AV_PIX_FMT_GBRP, AV_PIX_FMT_GBRP},        {AV_PIX_FMT_PAL8, AV_PIX_FMT_PAL8},
      {AV_PIX_FMT_GRAY8, AV_PIX_FMT_GRAY8},
  };
  media::PictureTurner turner;
  for (const Case& c : cases)
    for (const Size& size : kSizes) {
      const media::Frame picture = noise_picture(c.format, size.width, size.height, 7);
      const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(c.format);
      for (const capture::Turn turn : kAllTurns) {
        SCOPED_TRACE(std::string(d->name) + " " + std::to_string(size.width) + "x" +
                     std::to_string(size.height) + " " + capture::turn_text(turn));
        const capture::SourceGeometry g = geometry(size.width, size.height, turn, size.crop);
        std::string error;
        const AVFrame* cut = turner.cut(*picture, g, error);
        ASSERT_NE(cut, nullptr) << error;
        EXPECT_EQ(cut->format, turn.sideways() ? c.sideways : c.format);
        EXPECT_EQ(cut->width, g.width);
        EXPECT_EQ(cut->height, g.height);
        for (int plane = 0; plane < av_pix_fmt_count_planes(c.format); ++plane) {
          const bool sub = plane == 1 || plane == 2;
          const int sx = sub ? d->log2_chroma_w : 0, sy = sub ? d->log2_chroma_h : 0;
          const Plane want = turned_part(plane_of(*picture, plane), g.source.x >> sx, g.source.y >> sy,
                                         AV_CEIL_RSHIFT(g.source.width, sx),
                                         AV_CEIL_RSHIFT(g.source.height, sy), turn);
          EXPECT_TRUE(plane_of(*cut, plane) == want) << "plane " << plane;
        }
        if (c.format == AV_PIX_FMT_PAL8) {
          EXPECT_EQ(std::memcmp(cut->data[1], picture->data[1], AVPALETTE_SIZE), 0);
        }
      }
    }
}

// Pictures whose pixels are not whole bytes each, or share their colour bytes, go through a
// format that moves: their luma is the stored luma, turned and cut.
TEST(PictureTurner, OtherFormatsAreConvertedWithTheirLumaKept) {
  media::PictureTurner turner;
  for (const AVPixelFormat format : {AV_PIX_FMT_YUYV422, AV_PIX_FMT_UYVY422, AV_PIX_FMT_MONOWHITE,
                                     AV_PIX_FMT_YUV411P, AV_PIX_FMT_YUV420P})
    for (const Size& size : kSizes) {
      const media::Frame picture = noise_picture(format, size.width, size.height, 11);
      const Plane stored_luma = plane_of(*converted(*picture, AV_PIX_FMT_GRAY8), 0);
      for (const capture::Turn turn : kAllTurns) {
        SCOPED_TRACE(std::string(av_get_pix_fmt_name(format)) + " " + std::to_string(size.width) + " " +
                     capture::turn_text(turn));
        const capture::SourceGeometry g = geometry(size.width, size.height, turn, size.crop);
        std::string error;
        const AVFrame* cut = turner.cut(*picture, g, error);
        ASSERT_NE(cut, nullptr) << error;
        const Plane want =
            turned_part(stored_luma, g.source.x, g.source.y, g.source.width, g.source.height, turn);
        EXPECT_TRUE(plane_of(*converted(*cut, AV_PIX_FMT_GRAY8), 0) == want);
      }
    }
}

// A picture that goes whole is the picture itself; a geometry made for another size is an
// error, not a read outside the picture.
TEST(PictureTurner, WholePicturesPassAndOtherSizesFail) {
  media::PictureTurner turner;
  const media::Frame picture = noise_picture(AV_PIX_FMT_YUV420P, 24, 18, 3);
  std::string error;
  EXPECT_EQ(turner.cut(*picture, geometry(24, 18, {}, {}), error), picture.get());
  EXPECT_EQ(turner.cut(*picture, geometry(24, 18, {}, {0, 0, 24, 18}), error), picture.get());
  EXPECT_EQ(turner.cut(*picture, geometry(18, 24, {1, false}, {}), error), nullptr);
  EXPECT_EQ(error, "cannot scale its pictures");
}

}  // namespace
