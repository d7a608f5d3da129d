#include "export.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "cli/output_file.h"
#include "convcli/files.h"
#include "frame_picture.h"
#include "kom_sound.h"
#include "png_writer.h"
#include "wav_writer.h"

namespace zafplay {

namespace {

ClipReader export_reader;  // 80 KB of buffers, kept out of the stack
FramePicture export_picture;
std::array<uint8_t, 2 * kMaxSoundBlockBytes> export_samples;

// The frames at the sheet's tiles: 0, step, 2 step, ...
int sheet_tiles(int frame_count, int step) { return (frame_count + step - 1) / step; }

bool is_stdout_name(const std::string& name) { return name == "-"; }

// Writes image as a PNG to name through a temporary file (or to standard output).
bool save_png(const std::string& name, const GreyImage& image, std::string& error) {
  zaf::cli::OutputFile out;
  std::string why;
  if (!out.open(name, why) || !write_png(out.stream(), image, why) || !out.commit(why)) {
    error = name + ": " + why;
    return false;
  }
  return true;
}

}  // namespace

bool wants_export(const ExportSettings& s) {
  return !s.frames_dir.empty() || !s.sheet.empty() || !s.wav.empty();
}

bool exports_to_stdout(const ExportSettings& s) {
  return zaf::cli::is_standard_output(s.sheet) || zaf::cli::is_standard_output(s.wav);
}

int sheet_step(const ExportSettings& s, int frame_count) {
  if (s.every > 0) return s.every;
  return std::max(1, (frame_count + kDefaultSheetTiles - 1) / kDefaultSheetTiles);
}

bool check_export(const ExportSettings& s, const ClipHeader& h, std::string& error) {
  if (!s.wav.empty()) {
    if (h.kind != ClipKind::zaf5 && h.kind != ClipKind::kom) {
      error = std::string("a ") + kind_name(h.kind) + " clip has no sound; no WAV written";
      return false;
    }
    if (h.kind == ClipKind::kom && h.sample_rate == 0) {
      error = "the capture's rate code " + std::to_string(h.rate_code) +
              " gives no sample rate; no WAV written";
      return false;
    }
    if (h.sample_rate == 0) {
      error = "the sound has a sample rate of 0; no WAV written";
      return false;
    }
  }
  if (is_stdout_name(s.frames_dir)) {
    error = "frame PNGs go into a folder, not to standard output; give --frames-dir a folder";
    return false;
  }
  if (is_stdout_name(s.sheet) && is_stdout_name(s.wav)) {
    error = "the contact sheet and the WAV cannot both go to standard output";
    return false;
  }
  if (!s.sheet.empty()) {
    if (h.frame_count == 0) {
      error = "the clip has no frames; no contact sheet written";
      return false;
    }
    const int tiles = sheet_tiles(h.frame_count, sheet_step(s, h.frame_count));
    const SheetLayout l = sheet_layout(tiles, s.columns, s.scale, s.aspect);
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

bool outputs_spare_the_clip(std::FILE* in, const ExportSettings& s, int frame_count,
                            std::string& error) {
  auto refuse = [&](const std::string& name) {
    error = name + ": this output is the clip itself; nothing written";
    return false;
  };
  for (const std::string* name : {&s.sheet, &s.wav})
    if (!name->empty() && zaf::is_same_file(in, name->c_str())) return refuse(*name);
  if (!s.frames_dir.empty())
    for (int f = 0; f < frame_count; ++f) {
      const std::string path = frame_png_path(s.frames_dir, f, frame_count);
      if (zaf::is_same_file(in, path.c_str())) return refuse(path);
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
  if (!outputs_spare_the_clip(in, s, count, error)) return false;

  if (!s.frames_dir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(s.frames_dir, ec);
    if (ec || !std::filesystem::is_directory(s.frames_dir)) {
      error = s.frames_dir + ": cannot make the folder" + (ec ? " (" + ec.message() + ")" : "");
      return false;
    }
  }

  // One frame image and one sheet, allocated once for the whole run.
  const int channels = image_channels(r.header.kind);
  const int width = frame_width(s.scale, s.aspect), height = zaf::kFrameHeight * s.scale;
  std::vector<uint8_t> frame_pixels;
  GreyImage frame_image;
  if (!s.frames_dir.empty()) {
    frame_pixels.resize(size_t(width) * size_t(height) * size_t(channels));
    frame_image = {frame_pixels, width, height, channels};
  }
  const int step = sheet_step(s, count);
  SheetLayout layout;
  std::vector<uint8_t> sheet_pixels;
  GreyImage sheet;
  if (!s.sheet.empty()) {
    layout = sheet_layout(sheet_tiles(count, step), s.columns, s.scale, s.aspect);
    sheet_pixels.assign(size_t(layout.width) * size_t(layout.height) * size_t(channels),
                        kSheetBackground);
    sheet = {sheet_pixels, layout.width, layout.height, channels};
  }
  zaf::cli::OutputFile wav_out;
  WavFile* wav = nullptr;
  if (!s.wav.empty()) {
    std::string why;
    if (wav_out.open(s.wav, why))
      wav = create_wav(wav_out.stream(), !wav_out.is_stream(), r.header.sample_rate, why);
    if (wav == nullptr) {
      error = s.wav + ": " + why;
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
    if (!s.frames_dir.empty() || (!s.sheet.empty() && f % step == 0)) picture_of(r, export_picture);
    if (!s.frames_dir.empty()) {
      draw_picture(export_picture, s.scale, s.aspect, frame_image, 0, 0);
      std::string why;
      if (!save_png(frame_png_path(s.frames_dir, f, count), frame_image, why)) return fail(why);
    }
    if (!s.sheet.empty() && f % step == 0) {
      int left = 0, top = 0;
      tile_origin(layout, f / step, left, top);
      draw_picture(export_picture, s.scale, s.aspect, sheet, left, top);
    }
    if (wav != nullptr && r.header.kind == ClipKind::zaf5) {
      std::string why;
      if (!append_sound(wav, std::span(r.sound).first(r.header.block_length), why))
        return fail(s.wav + ": " + why);
    }
  }
  // A capture's sound follows all of its frames, one ADPCM stream.
  if (wav != nullptr && r.header.kind == ClipKind::kom) {
    zaf::SampleState state;
    const auto samples = std::span(export_samples).first(2 * size_t(r.header.block_length));
    for (int f = 0; f < count; ++f) {
      const ClipStatus status = read_sound_block(r);
      if (status != ClipStatus::ok) return fail(describe(r, status));
      decode_kom_sound(state, std::span(r.sound).first(r.header.block_length), samples);
      std::string why;
      if (!append_samples(wav, samples, why)) return fail(s.wav + ": " + why);
    }
  }

  if (!s.frames_dir.empty() && count == 0)
    std::fprintf(report, "wrote no frame PNGs: the clip has no frames\n");
  else if (!s.frames_dir.empty())
    std::fprintf(report, "wrote %d frame PNGs: %s to %s\n", count,
                 frame_png_path(s.frames_dir, 0, count).c_str(),
                 frame_png_path(s.frames_dir, count - 1, count).c_str());
  if (!s.sheet.empty()) {
    if (!save_png(s.sheet, sheet, error)) return fail(error);
    std::fprintf(report, "wrote contact sheet: %s (%d frames, every %d, %d x %d pixels)\n",
                 s.sheet.c_str(), layout.tiles, step, layout.width, layout.height);
  }
  if (wav != nullptr) {
    std::string why;
    const bool closed = close_wav(wav, why);
    wav = nullptr;
    if (!closed || !wav_out.commit(why)) {
      error = s.wav + ": " + why;
      return false;
    }
    std::fprintf(report, "wrote sound: %s (%d samples at %d Hz)\n", s.wav.c_str(),
                 2 * int(r.header.block_length) * count, int(r.header.sample_rate));
  }
  return true;
}

}  // namespace zafplay
