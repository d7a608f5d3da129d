// The sample capture's picture: diagonal bands over the whole frame whose palette cycles,
// a shaded ball that bounces, a striped box that slides along and a ring that circles.
//
// Every frame's bands use all sixteen intensities, and the band colours keep the mean of
// their three intensities at the band's level, so any reduction of means to greys meets
// every grey in every frame.
#pragma once

#include <cstdint>
#include <span>

#include "formats/kom.h"

namespace komgen {

// Colour numbers by use.
constexpr int kBandColours = 192;        // 0..191: the background bands
constexpr int kBallColour = 192;         // 192..207: ball shades, rim to highlight
constexpr int kBoxColour = 208;          // 208..223: box stripes
constexpr int kRingColour = 224;
constexpr int kOutlineColour = 225;      // black edges around the shapes
constexpr int kLevels = 16;              // intensities 0..15

// The last pixel byte of every frame. A sound reader that starts one byte early takes it
// as its first ADPCM byte: codes 0 then 8 give +2 then -2 at the first step, which brings
// predictor and step index back to where they started, so the sound after it decodes as
// if that byte were not there.
constexpr uint8_t kLastPixel = 0x80;

// Draws frame number frame of the scene: its palette and its 92 rows of 96 colour numbers.
void render_frame(int frame, std::span<uint8_t, zaf::kKomPaletteBytes> palette,
                  std::span<uint8_t, zaf::kKomPixelBytes> pixels);

// The palette of frame number frame as intensities (what render_frame packs).
void scene_palette(int frame, zaf::KomPalette& palette);

}  // namespace komgen
