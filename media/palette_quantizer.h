// One frame's 256-colour palette of 4-bit intensities and its picture of colour numbers,
// made from a 96 x 92 RGBA frame by the palette library.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "formats/kom.h"
#include "picture_fit.h"

struct liq_attr;

namespace media {

// Colour number of the frame's last pixel. A sound reader that starts one byte early takes
// that byte as its first two ADPCM codes: 0x80 (code 0, then code 8) leaves the decoder as
// it found it.
constexpr uint8_t kLastPixelColour = 0x80;

struct PalettePicture {
  zaf::KomPalette palette;                          // intensities 0..15
  std::array<uint8_t, zaf::kKomPixelBytes> pixels;  // colour numbers, rows top to bottom
};

class PaletteQuantizer {
 public:
  PaletteQuantizer();
  ~PaletteQuantizer();
  PaletteQuantizer(const PaletteQuantizer&) = delete;
  PaletteQuantizer& operator=(const PaletteQuantizer&) = delete;

  // Makes frame's palette and picture; dither spreads the error between neighbours.
  bool quantize(std::span<const uint8_t, kFrameRgbaBytes> frame, bool dither, PalettePicture& out,
                std::string& error);

 private:
  struct AttrFree {
    void operator()(liq_attr* a) const;
  };
  std::unique_ptr<liq_attr, AttrFree> attr_;
};

}  // namespace media
