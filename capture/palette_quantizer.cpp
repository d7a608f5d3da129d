#include "capture/palette_quantizer.h"

#include <libimagequant.h>
#ifdef ZAF_CAPTURE_OPENMP
#include <omp.h>
#endif

#include <cmath>

namespace zaf::capture {

namespace {

constexpr int kIntensityBits = 4;  // the capture's palette holds 4 bits a channel
constexpr int kMaxIntensity = (1 << kIntensityBits) - 1;

struct ImageFree {
  void operator()(liq_image* i) const { liq_image_destroy(i); }
};
struct ResultFree {
  void operator()(liq_result* r) const { liq_result_destroy(r); }
};

uint8_t intensity(unsigned char value) { return uint8_t(std::lround(value * kMaxIntensity / 255.0)); }

}  // namespace

void PaletteQuantizer::AttrFree::operator()(liq_attr* a) const { liq_attr_destroy(a); }

PaletteQuantizer::PaletteQuantizer() : attr_(liq_attr_create()) {
#ifdef ZAF_CAPTURE_OPENMP
  // A frame is too small to share out: threads would only wait for one another.
  omp_set_num_threads(1);
#endif
  if (attr_) {
    liq_set_max_colors(attr_.get(), zaf::kKomColours);
    liq_set_min_posterization(attr_.get(), 8 - kIntensityBits);  // choose among 4-bit colours
  }
}

PaletteQuantizer::~PaletteQuantizer() = default;

bool PaletteQuantizer::quantize(std::span<const uint8_t, kFrameRgbaBytes> frame, bool dither,
                                PalettePicture& out, std::string& error) {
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

  const liq_palette* colours = liq_get_palette(raw);
  out.palette = {};
  for (unsigned n = 0; n < colours->count && n < unsigned(zaf::kKomColours); ++n) {
    out.palette.red[n] = intensity(colours->entries[n].r);
    out.palette.green[n] = intensity(colours->entries[n].g);
    out.palette.blue[n] = intensity(colours->entries[n].b);
  }

  end_on_last_pixel_colour(out);
  error.clear();
  return true;
}

PictureCoder quantizer_coder(bool dither) {
  // Shared, since a coder is copied with the settings that hold it.
  auto quantizer = std::make_shared<PaletteQuantizer>();
  return [quantizer, dither](std::span<const uint8_t, kFrameRgbaBytes> rgba, PalettePicture& picture) {
    std::string error;  // the builder's status says what failed
    return quantizer->quantize(rgba, dither, picture, error);
  };
}

}  // namespace zaf::capture
