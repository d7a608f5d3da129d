/*
 * Takes luma through positions and greys to a palette picture, in buffers reused for each frame,
 * so frames must come one at a time and, when dithered, in playing order.
 */
#include "capture/grey_coder.h"

namespace zaf::capture {

void GreyCoder::code(std::span<const uint8_t, kFramePixels> luma, PalettePicture& coded,
                     const Placement& picture) {
  pixel_positions(luma, positions_, picture, wanted_);
  if (settings_.dither) dither_.dither(wanted_, greys_);
  else nearest_greys(wanted_, greys_);
  grey_frame(greys_, coded);
}

void GreyCoder::code_rgba(std::span<const uint8_t, kFrameRgbaBytes> rgba, PalettePicture& coded,
                          const Placement& picture) {
  luma_from_rgba(rgba, settings_.weights, luma_);
  code(luma_, coded, picture);
}

}  // namespace zaf::capture
