// Turns one frame's colour numbers into a packed grey frame by table lookup.
#pragma once

#include <cstdint>
#include <span>

#include "formats/kom.h"
#include "formats/zaf.h"
#include "kom2zaf/grey_scale.h"

namespace kom2zaf {

// Receives each pixel's grey as soon as it is known (row 0..91, column 0..95, grey 0..3).
using PixelSink = void (*)(int row, int column, int grey);

// Maps the 92 x 96 colour numbers through table and packs four greys a byte, the leftmost
// pixel in bits 7-6, 24 bytes a row. show (if not null) sees every pixel in order.
void convert_frame(std::span<const uint8_t, zaf::kKomPixelBytes> pixels, const GreyTable& table,
                   std::span<uint8_t, zaf::kGreyFrameBytes> out, PixelSink show);

}  // namespace kom2zaf
