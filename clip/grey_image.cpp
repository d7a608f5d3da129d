/*
 * Computes a contact sheet's size and where each tile goes.
 */
#include "clip/grey_image.h"

#include <algorithm>

namespace zafclip {

SheetLayout sheet_layout(int tiles, int columns, int scale, Aspect aspect) {
  SheetLayout l;
  l.tiles = tiles;
  l.scale = scale;
  // At least one column, even for no tiles, since the row count and tile_origin divide by it.
  l.columns = std::max(1, std::min(columns, tiles));
  // Rounds up: 10 tiles in 4 columns need 13 / 4 = 3 rows.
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

}  // namespace zafclip
