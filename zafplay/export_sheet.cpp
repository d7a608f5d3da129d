// The contact sheet: the tiles drawn into one image as their frames go by, saved at the end.
#include "zafplay/export_writers.h"
#include "zafplay/png_writer.h"

namespace zafplay {

void SheetExport::open(const ExportSettings& s, const zafclip::ClipHeader& header) {
  // Only the address is kept, so the settings must outlive this writer: add and finish read them
  // again.
  settings_ = &s;
  const int count = header.frame_count;
  const int channels = zafclip::image_channels(header.kind);
  step_ = sheet_step(s, count);
  layout_ = zafclip::sheet_layout(sheet_tiles(count, step_), s.columns, s.scale, s.aspect);
  // The sizes are widened before they are multiplied, so a large sheet does not overflow int.
  pixels_.assign(size_t(layout_.width) * size_t(layout_.height) * size_t(channels),
                 zafclip::kSheetBackground);
  image_ = {pixels_, layout_.width, layout_.height, channels};
}

void SheetExport::add(int frame, const zafclip::FramePicture& picture) {
  int left = 0, top = 0;
  // The division is exact for the frames wants() accepts: with a step of 5, frame 10 goes to tile
  // 2. Frame 12 would land on tile 2 as well and draw over it.
  zafclip::tile_origin(layout_, frame / step_, left, top);
  zafclip::draw_picture(picture, settings_->scale, settings_->aspect, image_, left, top);
}

bool SheetExport::finish(std::FILE* report, std::string& error) const {
  if (!save_png(settings_->sheet, image_, error)) return false;
  std::fprintf(report, "wrote contact sheet: %s (%d frames, every %d, %d x %d pixels)\n",
               settings_->sheet.c_str(), layout_.tiles, step_, layout_.width, layout_.height);
  return true;
}

}  // namespace zafplay
