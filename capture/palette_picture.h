// One frame as a capture holds it: a 256-colour palette of 4-bit intensities and a picture
// of colour numbers, and the shape of the step that makes one from an RGBA picture. Whatever
// makes the palette, the frame's last pixel ends on one colour number, kept here.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "formats/kom.h"
#include "capture/picture_placement.h"

namespace zaf::capture {

// Colour number of the frame's last pixel. A sound reader that starts one byte early takes
// that byte as its first two ADPCM codes: 0x80 (code 0, then code 8) leaves the decoder as
// it found it.
constexpr uint8_t kLastPixelColour = 0x80;

struct PalettePicture {
  zaf::KomPalette palette;                          // intensities 0..15
  std::array<uint8_t, zaf::kKomPixelBytes> pixels;  // colour numbers, rows top to bottom
};

// Makes one frame's palette and colour numbers from its 96 x 92 RGBA picture; false when it
// cannot. The palette library's quantiser is one; other picture modes are others.
using PictureCoder =
    std::function<bool(std::span<const uint8_t, kFrameRgbaBytes> rgba, PalettePicture& picture)>;

// Swaps two colour numbers (in the pixels and the palette) so that the last pixel takes
// kLastPixelColour; the picture shows the same.
void end_on_last_pixel_colour(PalettePicture& picture);

}  // namespace zaf::capture
