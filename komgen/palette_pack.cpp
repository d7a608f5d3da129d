/*
 * Packs a palette nibble by nibble, each write keeping the other half of its byte.
 */
#include "palette_pack.h"

namespace komgen {

void pack_palette(const zaf::KomPalette& palette, std::span<uint8_t, zaf::kKomPaletteBytes> bytes) {
  auto put_nibble = [&](int i, uint8_t value) {
    uint8_t& b = bytes[size_t(i / 2)];
    if (i % 2 == 0)
      b = uint8_t((b & 0x0F) | ((value & 0x0F) << 4));
    else
      b = uint8_t((b & 0xF0) | (value & 0x0F));
  };
  // Two colours share three bytes: colour 1 starts at nibble 3, the low half of byte 1.
  for (int n = 0; n < zaf::kKomColours; ++n) {
    put_nibble(3 * n, palette.green[size_t(n)]);
    put_nibble(3 * n + 1, palette.red[size_t(n)]);
    put_nibble(3 * n + 2, palette.blue[size_t(n)]);
  }
}

}  // namespace komgen
