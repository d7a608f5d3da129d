// One frame's 256-colour palette of 4-bit intensities and its picture of colour numbers,
// made from a 96 x 92 RGBA frame by the palette library. A target of its own
// (zaf_capture_palette), so that the rest of capture/ builds without that library.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "capture/palette_picture.h"
#include "capture/picture_placement.h"

struct liq_attr;

namespace zaf::capture {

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

// A quantiser of its own as a capture builder's picture coder.
PictureCoder quantizer_coder(bool dither);

}  // namespace zaf::capture
