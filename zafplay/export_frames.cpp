// The frame PNGs: one image buffer for the run, each frame drawn into it and saved.
#include <filesystem>
#include <system_error>

#include "zafplay/export_writers.h"
#include "zafplay/png_writer.h"

namespace zafplay {

bool FramesExport::open(const ExportSettings& s, const zafclip::ClipHeader& header, std::string& error) {
  settings_ = &s;
  frame_count_ = header.frame_count;
  std::error_code ec;
  std::filesystem::create_directories(s.frames_dir, ec);
  if (ec || !std::filesystem::is_directory(s.frames_dir)) {
    error = s.frames_dir + ": cannot make the folder" + (ec ? " (" + ec.message() + ")" : "");
    return false;
  }
  const int channels = zafclip::image_channels(header.kind);
  const int width = zafclip::frame_width(s.scale, s.aspect), height = zaf::kFrameHeight * s.scale;
  pixels_.resize(size_t(width) * size_t(height) * size_t(channels));
  image_ = {pixels_, width, height, channels};
  return true;
}

bool FramesExport::add(int frame, const zafclip::FramePicture& picture, std::string& error) {
  zafclip::draw_picture(picture, settings_->scale, settings_->aspect, image_, 0, 0);
  return save_png(frame_png_path(settings_->frames_dir, frame, frame_count_), image_, error);
}

void FramesExport::finish(std::FILE* report) const {
  const std::string& dir = settings_->frames_dir;
  if (frame_count_ == 0)
    std::fprintf(report, "wrote no frame PNGs: the clip has no frames\n");
  else
    std::fprintf(report, "wrote %d frame PNGs: %s to %s\n", frame_count_,
                 frame_png_path(dir, 0, frame_count_).c_str(),
                 frame_png_path(dir, frame_count_ - 1, frame_count_).c_str());
}

}  // namespace zafplay
