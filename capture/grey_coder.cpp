#include "capture/grey_coder.h"

namespace zaf::capture {

void GreyCoder::code(std::span<const uint8_t, kFramePixels> luma, PalettePicture& picture) {
  if (settings_.dither) dither_.dither(luma, positions_, greys_);
  else nearest_greys(luma, positions_, greys_);
  grey_frame(greys_, picture);
}

void GreyCoder::code_rgba(std::span<const uint8_t, kFrameRgbaBytes> rgba, PalettePicture& picture) {
  luma_from_rgba(rgba, settings_.weights, luma_);
  code(luma_, picture);
}

}  // namespace zaf::capture
