// Palette-driven conversion of one frame's colour numbers into a packed grey frame.
#include "kom2zaf/frame_pack.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "tests/support/fixtures.h"

namespace {

using zaftest::Bytes;

struct Shown {
  int row, column, grey;
};
// Collects the calls of record in the order they arrive. It is shared by the whole file, so a test
// has to clear it before it converts.
std::vector<Shown> g_shown;
void record(int row, int column, int grey) { g_shown.push_back({row, column, grey}); }

// Greys from a palette under the default settings.
kom2zaf::GreyTable table_of(const Bytes& palette_bytes) {
  // The span has a fixed extent, so the vector must hold exactly kKomPaletteBytes bytes; any other
  // size is undefined behaviour.
  zaf::KomPalette palette;
  zaf::unpack_palette(
      std::span<const uint8_t, zaf::kKomPaletteBytes>(palette_bytes.data(), palette_bytes.size()),
      palette);
  kom2zaf::GreyTable table{};
  kom2zaf::build_grey_table(palette, kom2zaf::make_grey_scale(16, 16, 16, 4, 4), table);
  return table;
}

// Colours 10, 20, 30, 40 are greys 0, 1, 2, 3; every other colour is black.
Bytes four_grey_palette() {
  Bytes p(zaf::kKomPaletteBytes, 0);
  zaftest::set_colour(p, 10, 2, 2, 2);
  // The mean is cut to a whole number before the levels apply: (6 + 7 + 6) / 3 = 6 gives grey 1,
  // and on the next line (8 + 9 + 9) / 3 = 8 gives grey 2.
  zaftest::set_colour(p, 20, 6, 7, 6);
  zaftest::set_colour(p, 30, 8, 9, 9);
  zaftest::set_colour(p, 40, 15, 15, 15);
  return p;
}

std::array<uint8_t, zaf::kGreyFrameBytes> convert(const std::array<uint8_t, zaf::kKomPixelBytes>& pixels,
                                                  const kom2zaf::GreyTable& table,
                                                  kom2zaf::PixelSink show = nullptr) {
  std::array<uint8_t, zaf::kGreyFrameBytes> out{};
  kom2zaf::convert_frame(pixels, table, out, show);
  return out;
}

TEST(FramePack, FourPixelsAByteLeftmostHighest) {
  const kom2zaf::GreyTable table = table_of(four_grey_palette());
  struct Case {
    std::array<uint8_t, 4> colours;
    uint8_t byte;
  } cases[] = {
      {{10, 20, 30, 40}, 0x1B},  // 00 01 10 11
      {{40, 30, 20, 10}, 0xE4},  // 11 10 01 00
      {{40, 10, 10, 10}, 0xC0},
      {{10, 10, 10, 40}, 0x03},
      {{40, 40, 40, 40}, 0xFF},
      {{0, 255, 99, 30}, 0x02},  // colours the palette leaves black
  };
  for (const Case& c : cases) {
    std::array<uint8_t, zaf::kKomPixelBytes> pixels{};
    // Rows are 96 pixels wide, a multiple of four, so the pattern starts afresh in each byte of
    // each row and the whole frame should repeat one value.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = c.colours[i % 4];
    const auto out = convert(pixels, table);
    for (uint8_t b : out) ASSERT_EQ(b, c.byte) << int(c.colours[0]);
  }
}

TEST(FramePack, RowsRunTopToBottomTwentyFourBytesEach) {
  const kom2zaf::GreyTable table = table_of(four_grey_palette());
  std::array<uint8_t, zaf::kKomPixelBytes> pixels{};
  // Colour 10 is grey 0, so the background packs to zero bytes and the four marked pixels stand
  // alone.
  pixels.fill(10);
  pixels[0] = 40;                 // row 0, column 0
  pixels[95] = 30;                // row 0, column 95
  pixels[96 + 4] = 20;            // row 1, column 4
  pixels[91 * 96 + 93] = 40;      // row 91, column 93
  const auto out = convert(pixels, table);
  std::array<uint8_t, zaf::kGreyFrameBytes> expected{};
  expected[0] = 0xC0;
  expected[23] = 0x02;
  expected[24 + 1] = 0x40;
  // Column 93 is the second pixel of byte 93 / 4 = 23, so white lands in bits 5 and 4: 3 << 4 =
  // 0x30. Row 91 starts at byte 91 x 24.
  expected[91 * 24 + 23] = 0x30;
  EXPECT_EQ(out, expected);
}

TEST(FramePack, EveryPixelIsShownInOrder) {
  const kom2zaf::GreyTable table = table_of(four_grey_palette());
  std::array<uint8_t, zaf::kKomPixelBytes> pixels{};
  const uint8_t colours[4] = {10, 20, 30, 40};
  // Each row starts one colour later than the row above, so a mistake of one step in either the
  // row or the column changes the grey that is expected.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = colours[(i / 96 + i % 96) % 4];
  g_shown.clear();
  convert(pixels, table, record);
  ASSERT_EQ(g_shown.size(), size_t(zaf::kKomPixelBytes));
  for (size_t i = 0; i < g_shown.size(); ++i) {
    const int row = int(i / 96), column = int(i % 96);
    ASSERT_EQ(g_shown[i].row, row) << i;
    ASSERT_EQ(g_shown[i].column, column) << i;
    ASSERT_EQ(g_shown[i].grey, (row + column) % 4) << i;
  }
}

TEST(FramePack, EachFrameUsesTheTableItIsGiven) {
  // The same colour numbers under two palettes.
  std::array<uint8_t, zaf::kKomPixelBytes> pixels{};
  pixels.fill(7);
  // Intensity 1 lies below the black level and gives grey 0. Intensity 14 would be level (14 - 4)
  // x 16 / 8 = 20, which is clamped to 15 and gives grey 3. A table kept from the first call would
  // show in the second.
  const auto dark = convert(pixels, table_of(zaftest::uniform_palette(1, 1, 1)));
  const auto light = convert(pixels, table_of(zaftest::uniform_palette(14, 14, 14)));
  EXPECT_EQ(dark[100], 0x00);
  EXPECT_EQ(light[100], 0xFF);
}

}  // namespace
