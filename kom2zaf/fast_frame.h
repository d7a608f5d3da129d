// The per-frame work without a preview: the same greys as unpack_palette, build_grey_table
// and convert_frame, in far fewer steps.
//
// A colour's grey depends only on its three 4-bit intensities, so the greys of all 4096
// triples are worked out once a run; a frame's grey table is then read straight from its
// palette bytes (two colours in three bytes: G0 R0 | B0 G1 | R1 B1), and the colour
// numbers are packed four a byte with no call per pixel.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "formats/kom.h"
#include "formats/zaf.h"
#include "kom2zaf/grey_scale.h"

namespace kom2zaf {

// Grey of every intensity triple, indexed green << 8 | red << 4 | blue.
using TripleGreys = std::array<uint8_t, 16 * 16 * 16>;

// The table for one run's settings (the scale must pass check_grey_scale).
void make_triple_greys(const GreyScale& scale, TripleGreys& greys);

// One frame's grey table, from its palette bytes.
void grey_table_from_palette(std::span<const uint8_t, zaf::kKomPaletteBytes> palette,
                             const TripleGreys& greys, GreyTable& table);

// convert_frame without a pixel sink.
void pack_frame(std::span<const uint8_t, zaf::kKomPixelBytes> pixels, const GreyTable& table,
                std::span<uint8_t, zaf::kGreyFrameBytes> out);

}  // namespace kom2zaf
