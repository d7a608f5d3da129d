/*
 * Replaces the grey arithmetic per colour with lookups. The triple table must be filled first;
 * each frame's palette then picks its GreyTable out of it, and pack_frame reads the pixels through
 * that table.
 */
#include "kom2zaf/fast_frame.h"

namespace kom2zaf {

namespace {

constexpr int kColoursPerGroup = 2;  // colours 2k and 2k + 1 share palette bytes 3k..3k+2
constexpr int kBytesPerGroup = 3;

}  // namespace

void make_triple_greys(const GreyScale& scale, TripleGreys& greys) {
  for (unsigned index = 0; index < greys.size(); ++index)
    greys[index] = grey_of(uint8_t(index >> 8), uint8_t((index >> 4) & 0xF), uint8_t(index & 0xF),
                           scale);
}

void grey_table_from_palette(std::span<const uint8_t, zaf::kKomPaletteBytes> palette,
                             const TripleGreys& greys, GreyTable& table) {
  for (size_t k = 0; k < size_t(zaf::kKomColours / kColoursPerGroup); ++k) {
    const unsigned b0 = palette[kBytesPerGroup * k];
    const unsigned b1 = palette[kBytesPerGroup * k + 1];
    const unsigned b2 = palette[kBytesPerGroup * k + 2];
    // Palette bytes 0x12 0x34 0x56 give index 0x123 for the even colour and 0x456 for the odd one.
    table[kColoursPerGroup * k] = greys[(b0 << 4) | (b1 >> 4)];
    table[kColoursPerGroup * k + 1] = greys[((b1 & 0xF) << 8) | b2];
  }
}

void pack_frame(std::span<const uint8_t, zaf::kKomPixelBytes> pixels, const GreyTable& table,
                std::span<uint8_t, zaf::kGreyFrameBytes> out) {
  const uint8_t* in = pixels.data();
  // Greys 3, 0, 2, 1 pack to 0xC9. Nothing is masked, so a table entry above 3 would spill into
  // its neighbour's bits.
  for (size_t o = 0; o < out.size(); ++o, in += zaf::kGreyPixelsPerByte)
    out[o] = uint8_t(table[in[0]] << 6 | table[in[1]] << 4 | table[in[2]] << 2 | table[in[3]]);
}

}  // namespace kom2zaf
