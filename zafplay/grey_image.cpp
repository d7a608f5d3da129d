/*
 * Paints frames as square blocks of grey and works out where tiles lie on a sheet. sheet_layout
 * fixes the grid and the image size first, and tile_origin turns a tile's index into its top left
 * corner from that same layout.
 */
#include "grey_image.h"

#include <algorithm>

namespace zafplay {

void draw_frame(std::span<const uint8_t, zaf::kGreyFrameBytes> frame, int scale, GreyImage& image,
                int left, int top) {
  for (int y = 0; y < zaf::kFrameHeight; ++y) {
    for (int x = 0; x < zaf::kFrameWidth; ++x) {
      const uint8_t v = kGreyValues[size_t(grey_level(frame, x, y))];
      for (int dy = 0; dy < scale; ++dy) {
        // Nothing is clipped here, so the caller must leave room for the whole scaled frame at
        // left, top.
        uint8_t* row = image.pixels.data() + size_t(top + y * scale + dy) * size_t(image.width);
        std::fill_n(row + left + x * scale, scale, v);
      }
    }
  }
}

SheetLayout sheet_layout(int tiles, int columns, int scale, Aspect aspect) {
  SheetLayout l;
  l.tiles = tiles;
  l.scale = scale;
  // At least one column even with no tiles, since the row count and tile_origin divide by it.
  l.columns = std::max(1, std::min(columns, tiles));
  // Rounded up: 10 tiles in 4 columns take (10 + 3) / 4 = 3 rows.
  l.rows = (tiles + l.columns - 1) / l.columns;
  l.tile_width = frame_width(scale, aspect);
  l.width = kSheetGap + l.columns * (l.tile_width + kSheetGap);
  l.height = kSheetGap + l.rows * (zaf::kFrameHeight * scale + kSheetGap);
  return l;
}

void tile_origin(const SheetLayout& l, int tile, int& left, int& top) {
  left = kSheetGap + (tile % l.columns) * (l.tile_width + kSheetGap);
  top = kSheetGap + (tile / l.columns) * (zaf::kFrameHeight * l.scale + kSheetGap);
}

}  // namespace zafplay
