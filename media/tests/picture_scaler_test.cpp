// Scaling decoded pictures onto the frame: the luma picture is the file's stored luma in full
// range, placed where the RGBA picture is.
#include "media/picture_scaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace {

// A flat 160 x 90 picture (16:9, so the frame has bars above and below): a YUV 4:2:0 one of
// luma y in the given range, or an RGBA one of one colour.
media::Frame flat_yuv(uint8_t y, AVColorRange range, AVColorSpace matrix) {
  media::Frame f(av_frame_alloc());
  f->width = 160, f->height = 90, f->format = AV_PIX_FMT_YUV420P;
  f->color_range = range, f->colorspace = matrix;
  EXPECT_EQ(av_frame_get_buffer(f.get(), 0), 0);
  for (int row = 0; row < f->height; ++row) std::fill_n(f->data[0] + row * f->linesize[0], f->width, y);
  for (int plane = 1; plane < 3; ++plane)
    for (int row = 0; row < f->height / 2; ++row)
      std::fill_n(f->data[plane] + row * f->linesize[plane], f->width / 2, uint8_t(128));
  return f;
}

media::Frame flat_rgba(uint8_t r, uint8_t g, uint8_t b) {
  media::Frame f(av_frame_alloc());
  f->width = 160, f->height = 90, f->format = AV_PIX_FMT_RGBA;
  EXPECT_EQ(av_frame_get_buffer(f.get(), 0), 0);
  for (int row = 0; row < f->height; ++row)
    for (int x = 0; x < f->width; ++x) {
      uint8_t* p = f->data[0] + row * f->linesize[0] + 4 * x;
      p[0] = r, p[1] = g, p[2] = b, p[3] = 0xFF;
    }
  return f;
}

TEST(PictureScaler, LumaIsTheStoredLumaInFullRangeWithTheRgbaPlacement) {
  // The luma each picture gives, within 2 (the scaler's fixed point, its edge rows).
  struct Case {
    media::Frame picture;
    int luma;
  };
  Case cases[] = {
      {flat_yuv(16, AVCOL_RANGE_MPEG, AVCOL_SPC_BT709), 0},  // limited range brought to full
      {flat_yuv(235, AVCOL_RANGE_MPEG, AVCOL_SPC_BT709), 255},
      {flat_yuv(126, AVCOL_RANGE_MPEG, AVCOL_SPC_UNSPECIFIED), 128},  // (126 - 16) x 255 / 219
      {flat_yuv(100, AVCOL_RANGE_JPEG, AVCOL_SPC_BT470BG), 100},  // full range kept
      {flat_yuv(100, AVCOL_RANGE_UNSPECIFIED, AVCOL_SPC_BT709), 98},  // unstated: limited
      {flat_rgba(255, 0, 0), 76},   // RGB weighted as Rec. 601: 0.299 x 255
      {flat_rgba(0, 255, 0), 150},  // 0.587 x 255
      {flat_rgba(0, 0, 255), 29},   // 0.114 x 255
  };
  media::PictureScaler scaler;
  std::array<uint8_t, zaf::capture::kFramePixels> luma;
  std::array<uint8_t, zaf::capture::kFrameRgbaBytes> rgba;
  std::string error;
  for (size_t n = 0; n < std::size(cases); ++n) {
    const AVFrame& picture = *cases[n].picture;
    ASSERT_TRUE(scaler.scale_luma(picture, 1, zaf::capture::FitMode::fit, luma, error)) << error;
    ASSERT_TRUE(scaler.scale(picture, 1, zaf::capture::FitMode::fit, rgba, error)) << error;
    // 160 x 90 fits as 96 x 68 from row 12: black bars above and below, as in RGBA.
    for (int y = 0; y < zaf::kFrameHeight; ++y)
      for (int x = 0; x < zaf::kFrameWidth; ++x) {
        const size_t i = size_t(y * zaf::kFrameWidth + x);
        const bool bar = y < 12 || y >= 80;
        const int want = bar ? 0 : cases[n].luma;
        ASSERT_NEAR(luma[i], want, 2) << n << ": " << x << "," << y;
        const bool black = rgba[i * 4] == 0 && rgba[i * 4 + 1] == 0 && rgba[i * 4 + 2] == 0;
        if (bar || want != 0) {
          ASSERT_EQ(black, bar) << n << ": " << x << "," << y;
        }
      }
  }
}

}  // namespace
