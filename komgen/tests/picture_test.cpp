// The scene's picture: the palette layout, intensities in every frame, and the last pixel
// byte that a sound reader starting one byte early takes as sound.
#include "komgen/picture.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

#include "formats/adpcm.h"
#include "formats/adpcm_encoder.h"
#include "tests/support/fixtures.h"

namespace {

struct Frame {
  std::array<uint8_t, zaf::kKomPaletteBytes> palette{};
  std::array<uint8_t, zaf::kKomPixelBytes> pixels{};
};

Frame render(int frame) {
  Frame f;
  komgen::render_frame(frame, f.palette, f.pixels);
  return f;
}

TEST(Picture, EveryFrameUsesAllIntensitiesAndTheFramesChange) {
  for (int f = 0; f < 120; ++f) {
    const Frame frame = render(f);
    zaf::KomPalette p;
    zaf::unpack_palette(frame.palette, p);
    // The means of the colours on screen cover 0..15.
    std::set<int> means;
    for (uint8_t c : frame.pixels) means.insert((p.green[c] + p.red[c] + p.blue[c]) / 3);
    EXPECT_EQ(means.size(), 16u) << "frame " << f;
    EXPECT_EQ(*means.begin(), 0);
    EXPECT_EQ(*means.rbegin(), 15);

    const Frame next = render(f + 1);
    EXPECT_NE(frame.palette, next.palette) << "frame " << f;
    EXPECT_NE(frame.pixels, next.pixels) << "frame " << f;
  }
}

TEST(Picture, SameFrameNumberSameBytes) {
  const Frame a = render(17), b = render(17);
  EXPECT_EQ(a.palette, b.palette);
  EXPECT_EQ(a.pixels, b.pixels);
}

TEST(Picture, LastPixelByteLeavesTheDecoderAsItWas) {
  for (int f : {0, 1, 59, 1000}) EXPECT_EQ(render(f).pixels.back(), komgen::kLastPixel);

  zaf::AdpcmDecoder decoder;
  int16_t predictor = 0;
  predictor = zaf::condition_default(
      zaf::decode_nibble(decoder, komgen::kLastPixel & 0x0F, predictor));
  EXPECT_EQ(predictor, 1);
  predictor = zaf::condition_default(
      zaf::decode_nibble(decoder, komgen::kLastPixel >> 4, predictor));
  EXPECT_EQ(predictor, 0);
  EXPECT_EQ(decoder.step_index, 0);
}

}  // namespace
