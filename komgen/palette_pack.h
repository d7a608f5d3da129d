// Packing a palette of 0..15 intensities into the 384 bytes of a KOM frame: 768 nibbles,
// high nibble first, colour n taking nibbles 3n..3n+2 as green, red, blue.
#pragma once

#include <cstdint>
#include <span>

#include "formats/kom.h"

namespace komgen {

// The inverse of zaf::unpack_palette; intensities above 15 keep their low four bits.
void pack_palette(const zaf::KomPalette& palette, std::span<uint8_t, zaf::kKomPaletteBytes> bytes);

}  // namespace komgen
