/*
 * Reduces an RGBA frame to colour numbers and a 4-bit palette through libimagequant. One attribute
 * handle, set up in the constructor, serves each call to quantize, while the image and result live
 * for one call. The finished picture is then renumbered so that its last pixel has a fixed colour
 * number.
 */
#include "palette_quantizer.h"

#include <libimagequant.h>
#include <omp.h>

#include <algorithm>
#include <cmath>

namespace media {

namespace {

constexpr int kIntensityBits = 4;  // the capture's palette holds 4 bits a channel
constexpr int kMaxIntensity = (1 << kIntensityBits) - 1;

struct ImageFree {
  void operator()(liq_image* i) const { liq_image_destroy(i); }
};
struct ResultFree {
  void operator()(liq_result* r) const { liq_result_destroy(r); }
};

// Rounds to the nearest step: 128 x 15 / 255 is 7.53, giving 8, and 255 gives 15.
uint8_t intensity(unsigned char value) { return uint8_t(std::lround(value * kMaxIntensity / 255.0)); }

}  // namespace

void PaletteQuantizer::AttrFree::operator()(liq_attr* a) const { liq_attr_destroy(a); }

PaletteQuantizer::PaletteQuantizer() : attr_(liq_attr_create()) {
  // A frame is too small to share out: threads would only wait for one another.
  omp_set_num_threads(1);
  if (attr_) {
    liq_set_max_colors(attr_.get(), zaf::kKomColours);
    liq_set_min_posterization(attr_.get(), 8 - kIntensityBits);  // choose among 4-bit colours
  }
}

PaletteQuantizer::~PaletteQuantizer() = default;

bool PaletteQuantizer::quantize(std::span<const uint8_t, kFrameRgbaBytes> frame, bool dither,
                                PalettePicture& out, std::string& error) {
  // Set first so that each early return reports it; success clears it at the end.
  error = "cannot make a palette for a frame";
  if (!attr_) return false;
  std::unique_ptr<liq_image, ImageFree> image(
      liq_image_create_rgba(attr_.get(), frame.data(), zaf::kFrameWidth, zaf::kFrameHeight, 0));
  if (!image) return false;
  liq_result* raw = nullptr;
  if (liq_image_quantize(image.get(), attr_.get(), &raw) != LIQ_OK) return false;
  std::unique_ptr<liq_result, ResultFree> result(raw);
  liq_set_dithering_level(raw, dither ? 1.0f : 0.0f);
  if (liq_write_remapped_image(raw, image.get(), out.pixels.data(), out.pixels.size()) != LIQ_OK)
    return false;

  // Read after remapping, because remapping may still refine the palette.
  const liq_palette* colours = liq_get_palette(raw);
  // Entries past the library's count stay zero.
  out.palette = {};
  for (unsigned n = 0; n < colours->count && n < unsigned(zaf::kKomColours); ++n) {
    out.palette.red[n] = intensity(colours->entries[n].r);
    out.palette.green[n] = intensity(colours->entries[n].g);
    out.palette.blue[n] = intensity(colours->entries[n].b);
  }

  // Swap two colour numbers so that the last pixel takes kLastPixelColour.
  const uint8_t last = out.pixels.back();
  // If last is 5, pixels numbered 5 become 128 and those numbered 128 become 5. Trading the two
  // palette entries as well keeps every pixel's colour unchanged. Both directions go in one pass,
  // since two separate passes would merge the colours.
  if (last != kLastPixelColour) {
    for (uint8_t& p : out.pixels) {
      if (p == last) p = kLastPixelColour;
      else if (p == kLastPixelColour) p = last;
    }
    std::swap(out.palette.red[last], out.palette.red[kLastPixelColour]);
    std::swap(out.palette.green[last], out.palette.green[kLastPixelColour]);
    std::swap(out.palette.blue[last], out.palette.blue[kLastPixelColour]);
  }
  error.clear();
  return true;
}

}  // namespace media
