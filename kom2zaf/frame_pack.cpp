/*
 * Goes through the frame strictly in order, with no padding between rows, so one running index for
 * the input and one for the output are enough.
 */
#include "kom2zaf/frame_pack.h"

namespace kom2zaf {

void convert_frame(std::span<const uint8_t, zaf::kKomPixelBytes> pixels, const GreyTable& table,
                   std::span<uint8_t, zaf::kGreyFrameBytes> out, PixelSink show) {
  size_t in = 0, o = 0;
  for (int row = 0; row < zaf::kFrameHeight; ++row) {
    for (int group = 0; group < zaf::kFrameWidth; group += zaf::kGreyPixelsPerByte) {
      // Greys 3, 0, 2, 1 take this through 3, 12, 50 and 201 (0xC9).
      unsigned packed = 0;
      for (int k = 0; k < zaf::kGreyPixelsPerByte; ++k) {
        const uint8_t grey = table[pixels[in++]];
        if (show != nullptr) show(row, group + k, grey);
        packed = (packed << zaf::kGreyPixelBits) | grey;  // first pixel ends in bits 7-6
      }
      out[o++] = uint8_t(packed);
    }
  }
}

}  // namespace kom2zaf
