// Grey frames and the 8-bit images they are drawn into: grey levels, pixel shapes, and the
// contact sheet that lays frames out in rows (frame_picture.h draws them).
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "formats/zaf.h"

namespace zafclip {

// Grey levels 0 (black) .. 3 (white) as 8-bit values.
constexpr std::array<uint8_t, 4> kGreyValues = {0, 85, 170, 255};

// Level 0..3 of pixel (x, y): four pixels a byte, the leftmost in bits 7-6.
inline int grey_level(std::span<const uint8_t, zaf::kGreyFrameBytes> frame, int x, int y) {
  constexpr int kPerByte = zaf::kGreyPixelsPerByte;
  const uint8_t b = frame[size_t(y * zaf::kGreyRowBytes + x / kPerByte)];
  return (b >> (zaf::kGreyPixelBits * (kPerByte - 1 - x % kPerByte))) & 3;
}

// An 8-bit image in a caller's buffer, rows top to bottom: grey (one byte a pixel) or, for
// the colour frames of a capture, RGB (three).
struct GreyImage {
  std::span<uint8_t> pixels;
  int width = 0;
  int height = 0;
  int channels = 1;
};

// How a frame's pixels are shaped: square, or as on the 320 x 200 screen the clips were
// made for, where each pixel was 5:4 wide (the preview's 3/2 stretch, on a 4:3 monitor
// that showed the screen's pixels tall), so that a frame is about 4:3.
enum class Aspect { square, screen };
constexpr int kMaxScale = 8;  // the most screen pixels a frame pixel is drawn with across
constexpr int kScreenFrameWidth = zaf::kFrameWidth * 5 / 4;  // 120 columns for 96 pixels

// Pixels a frame takes across at scale.
inline int frame_width(int scale, Aspect aspect) {
  return (aspect == Aspect::screen ? kScreenFrameWidth : zaf::kFrameWidth) * scale;
}

// Contact sheet: tiles of one frame each, columns to a row, a gap around and between.
constexpr int kSheetGap = 4;
constexpr uint8_t kSheetBackground = 0x40;  // between black and the darkest grey

struct SheetLayout {
  int tiles = 0, columns = 0, rows = 0, scale = 1;
  int tile_width = 0;         // pixels of a frame across
  int width = 0, height = 0;  // pixels of the whole sheet
};

// The layout for tiles frames; columns is cut down to tiles when there are fewer.
SheetLayout sheet_layout(int tiles, int columns, int scale, Aspect aspect = Aspect::square);

// Top left corner of tile number tile (row by row).
void tile_origin(const SheetLayout& layout, int tile, int& left, int& top);

}  // namespace zafclip
