#include "export.h"

#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "grey_image.h"
#include "png_writer.h"
#include "wav_writer.h"

namespace zafplay {

namespace {

ClipReader export_reader;  // 80 KB of buffers, kept out of the stack

// The frames at the sheet's tiles: 0, step, 2 step, ...
int sheet_tiles(int frame_count, int step) { return (frame_count + step - 1) / step; }

}  // namespace

bool wants_export(const ExportSettings& s) {
  return !s.frames_dir.empty() || !s.sheet.empty() || !s.wav.empty();
}

int sheet_step(const ExportSettings& s, int frame_count) {
  if (s.every > 0) return s.every;
  return std::max(1, (frame_count + kDefaultSheetTiles - 1) / kDefaultSheetTiles);
}

bool check_export(const ExportSettings& s, const ClipHeader& h, std::string& error) {
  if (!s.wav.empty()) {
    if (h.kind != ClipKind::zaf5) {
      error = std::string("a ") + kind_name(h.kind) + " clip has no sound; no WAV written";
      return false;
    }
    if (h.sample_rate == 0) {
      error = "the sound has a sample rate of 0; no WAV written";
      return false;
    }
  }
  if (!s.sheet.empty()) {
    if (h.frame_count == 0) {
      error = "the clip has no frames; no contact sheet written";
      return false;
    }
    const int tiles = sheet_tiles(h.frame_count, sheet_step(s, h.frame_count));
    const SheetLayout l = sheet_layout(tiles, s.columns, s.scale);
    if (tiles > kMaxSheetTiles || long(l.width) * l.height > kMaxSheetPixels) {
      error = "a contact sheet of " + std::to_string(tiles) + " frames at scale " +
              std::to_string(s.scale) + " is too large (at most " +
              std::to_string(kMaxSheetTiles) + " frames and " +
              std::to_string(kMaxSheetPixels >> 20) + " M pixels); use --every";
      return false;
    }
  }
  return true;
}

std::string frame_png_path(const std::string& dir, int frame, int frame_count) {
  const int digits = std::max(4, int(std::to_string(std::max(0, frame_count - 1)).size()));
  std::string number = std::to_string(frame);
  number.insert(0, size_t(std::max(0, digits - int(number.size()))), '0');
  return (std::filesystem::path(dir) / ("frame-" + number + ".png")).string();
}

bool export_clip(std::FILE* in, const ExportSettings& s, std::FILE* report, std::string& error) {
  ClipReader& r = export_reader;
  if (open_clip(in, r) != ClipStatus::ok || !check_export(s, r.header, error)) {
    if (error.empty()) error = "the clip changed while it was read";
    return false;
  }
  const int count = r.header.frame_count;

  if (!s.frames_dir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(s.frames_dir, ec);
    if (ec || !std::filesystem::is_directory(s.frames_dir)) {
      error = s.frames_dir + ": cannot make the folder" + (ec ? " (" + ec.message() + ")" : "");
      return false;
    }
  }

  // One frame image and one sheet, allocated once for the whole run.
  std::vector<uint8_t> frame_pixels;
  GreyImage frame_image;
  if (!s.frames_dir.empty()) {
    frame_pixels.resize(size_t(zaf::kFrameWidth * s.scale) * size_t(zaf::kFrameHeight * s.scale));
    frame_image = {frame_pixels, zaf::kFrameWidth * s.scale, zaf::kFrameHeight * s.scale};
  }
  const int step = sheet_step(s, count);
  SheetLayout layout;
  std::vector<uint8_t> sheet_pixels;
  GreyImage sheet;
  if (!s.sheet.empty()) {
    layout = sheet_layout(sheet_tiles(count, step), s.columns, s.scale);
    sheet_pixels.assign(size_t(layout.width) * size_t(layout.height), kSheetBackground);
    sheet = {sheet_pixels, layout.width, layout.height};
  }
  WavFile* wav = nullptr;
  if (!s.wav.empty()) {
    wav = create_wav(s.wav, r.header.sample_rate, error);
    if (wav == nullptr) {
      error = s.wav + ": " + error;
      return false;
    }
  }
  auto fail = [&](const std::string& text) {
    error = text;
    std::string ignored;
    if (wav != nullptr) close_wav(wav, ignored);
    return false;
  };

  for (int f = 0; f < count; ++f) {
    const ClipStatus status = read_frame(r);
    if (status != ClipStatus::ok) return fail(describe(r, status));
    if (!s.frames_dir.empty()) {
      draw_frame(r.frame, s.scale, frame_image, 0, 0);
      const std::string path = frame_png_path(s.frames_dir, f, count);
      std::string why;
      if (!write_grey_png(path, frame_image, why)) return fail(path + ": " + why);
    }
    if (!s.sheet.empty() && f % step == 0) {
      int left = 0, top = 0;
      tile_origin(layout, f / step, left, top);
      draw_frame(r.frame, s.scale, sheet, left, top);
    }
    if (wav != nullptr) {
      std::string why;
      if (!append_sound(wav, std::span(r.sound).first(r.header.block_length), why))
        return fail(s.wav + ": " + why);
    }
  }

  if (!s.frames_dir.empty() && count == 0)
    std::fprintf(report, "wrote no frame PNGs: the clip has no frames\n");
  else if (!s.frames_dir.empty())
    std::fprintf(report, "wrote %d frame PNGs: %s to %s\n", count,
                 frame_png_path(s.frames_dir, 0, count).c_str(),
                 frame_png_path(s.frames_dir, count - 1, count).c_str());
  if (!s.sheet.empty()) {
    std::string why;
    if (!write_grey_png(s.sheet, sheet, why)) return fail(s.sheet + ": " + why);
    std::fprintf(report, "wrote contact sheet: %s (%d frames, every %d, %d x %d pixels)\n",
                 s.sheet.c_str(), layout.tiles, step, layout.width, layout.height);
  }
  if (wav != nullptr) {
    std::string why;
    if (!close_wav(wav, why)) {
      error = s.wav + ": " + why;
      return false;
    }
    std::fprintf(report, "wrote sound: %s (%d samples at %d Hz)\n", s.wav.c_str(),
                 2 * int(r.header.block_length) * count, int(r.header.sample_rate));
  }
  return true;
}

}  // namespace zafplay
