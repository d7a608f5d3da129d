/*
 * Converts the frame a reader holds into RGB and draws it, enlarged, into an image buffer. Grey
 * and palette frames both become a FramePicture, so draw_picture needs no knowledge of the clip's
 * kind, just the image's channel count.
 */
#include "clip/frame_picture.h"

#include <algorithm>

#include "formats/kom.h"

namespace zafclip {

namespace {

constexpr int kIntensityScale = 17;  // 4-bit intensity 15 -> 255

}  // namespace

void picture_of_grey(std::span<const uint8_t, zaf::kGreyFrameBytes> frame, FramePicture& p) {
  for (int y = 0; y < zaf::kFrameHeight; ++y)
    for (int x = 0; x < zaf::kFrameWidth; ++x) {
      const uint8_t v = kGreyValues[size_t(grey_level(frame, x, y))];
      // Red, green and blue get the same value, which lets a one-channel image take the first byte
      // alone.
      std::fill_n(p.begin() + 3 * (y * zaf::kFrameWidth + x), 3, v);
    }
}

void picture_of_kom(std::span<const uint8_t, zaf::kKomFrameBytes> frame, FramePicture& p) {
  zaf::KomPalette palette;
  zaf::unpack_palette(frame.first<zaf::kKomPaletteBytes>(), palette);
  const auto pixels = frame.subspan<zaf::kKomPaletteBytes>();
  for (size_t i = 0; i < pixels.size(); ++i) {
    const uint8_t n = pixels[i];
    p[3 * i] = uint8_t(palette.red[n] * kIntensityScale);
    p[3 * i + 1] = uint8_t(palette.green[n] * kIntensityScale);
    p[3 * i + 2] = uint8_t(palette.blue[n] * kIntensityScale);
  }
}

void picture_of(const ClipReader& r, FramePicture& p) {
  if (r.header.kind == ClipKind::kom)
    picture_of_kom(r.kom_frame, p);
  else
    picture_of_grey(r.frame, p);
}

int image_channels(ClipKind kind) { return kind == ClipKind::kom ? 3 : 1; }

void draw_picture(const FramePicture& p, int scale, Aspect aspect, GreyImage& image, int left,
                  int top) {
  const int width = frame_width(scale, aspect);
  const int channels = image.channels;
  for (int y = 0; y < zaf::kFrameHeight * scale; ++y) {
    // Rows step by the whole image's width, so a frame can sit inside a larger sheet. Nothing is
    // clipped here.
    uint8_t* row = image.pixels.data() +
                   (size_t(top + y) * size_t(image.width) + size_t(left)) * size_t(channels);
    const uint8_t* source = p.data() + size_t(3 * (y / scale) * zaf::kFrameWidth);
    for (int x = 0; x < width; ++x) {
      // Integer division picks the source column. At scale 1 with the screen aspect, 120 columns
      // share 96 pixels: x = 0 and 1 both take column 0, x = 119 takes column 95.
      const uint8_t* pixel = source + 3 * (x * zaf::kFrameWidth / width);
      std::copy_n(pixel, channels, row + size_t(x * channels));
    }
  }
}

}  // namespace zafclip
