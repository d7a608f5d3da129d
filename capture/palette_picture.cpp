#include "capture/palette_picture.h"

#include <utility>

namespace zaf::capture {

void end_on_last_pixel_colour(PalettePicture& picture) {
  const uint8_t last = picture.pixels.back();
  if (last == kLastPixelColour) return;
  for (uint8_t& p : picture.pixels) {
    if (p == last) p = kLastPixelColour;
    else if (p == kLastPixelColour) p = last;
  }
  std::swap(picture.palette.red[last], picture.palette.red[kLastPixelColour]);
  std::swap(picture.palette.green[last], picture.palette.green[kLastPixelColour]);
  std::swap(picture.palette.blue[last], picture.palette.blue[kLastPixelColour]);
}

}  // namespace zaf::capture
