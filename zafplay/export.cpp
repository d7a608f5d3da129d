#include "zafplay/export.h"

#include <filesystem>

#include "cli/output_file.h"
#include "zafplay/export_writers.h"
#include "console/files.h"
#include "clip/frame_picture.h"
#include "zafplay/wav_writer.h"

namespace zafplay {

namespace {

zafclip::ClipReader export_reader;  // 80 KB of buffers, kept out of the stack
zafclip::FramePicture export_picture;

bool is_stdout_name(const std::string& name) { return name == "-"; }

}  // namespace

bool wants_export(const ExportSettings& s) {
  return !s.frames_dir.empty() || !s.sheet.empty() || !s.wav.empty();
}

bool exports_to_stdout(const ExportSettings& s) {
  return zaf::cli::is_standard_output(s.sheet) || zaf::cli::is_standard_output(s.wav);
}

int sheet_tiles(int frame_count, int step) { return (frame_count + step - 1) / step; }

int sheet_step(const ExportSettings& s, int frame_count) {
  if (s.every > 0) return s.every;
  return std::max(1, (frame_count + kDefaultSheetTiles - 1) / kDefaultSheetTiles);
}

bool check_export(const ExportSettings& s, const zafclip::ClipHeader& h, std::string& error) {
  if (!s.wav.empty()) {
    if (h.kind != zafclip::ClipKind::zaf5 && h.kind != zafclip::ClipKind::kom) {
      error = std::string("a ") + zafclip::kind_name(h.kind) + " clip has no sound; no WAV written";
      return false;
    }
    if (h.kind == zafclip::ClipKind::kom && h.sample_rate == 0) {
      error = "the capture's rate code " + std::to_string(h.rate_code) +
              " gives no sample rate; no WAV written";
      return false;
    }
    if (h.sample_rate == 0) {
      error = "the sound has a sample rate of 0; no WAV written";
      return false;
    }
    // An RF64 file is made in memory for a pipe, which at that size would not fit.
    if (is_stdout_name(s.wav) && wav_kind_for(zafclip::sound_samples(h)) == WavKind::rf64) {
      error = "a sound of " + std::to_string(zafclip::sound_samples(h)) +
              " samples needs an RF64 file, which cannot go to standard output; name a file";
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
    const zafclip::SheetLayout l = zafclip::sheet_layout(tiles, s.columns, s.scale, s.aspect);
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
  zafclip::ClipReader& r = export_reader;
  if (zafclip::open_clip(in, r) != zafclip::ClipStatus::ok || !check_export(s, r.header, error)) {
    if (error.empty()) error = "the clip changed while it was read";
    return false;
  }
  const int count = r.header.frame_count;
  if (!outputs_spare_the_clip(in, s, count, error)) return false;

  const bool frames_wanted = !s.frames_dir.empty(), sheet_wanted = !s.sheet.empty();
  FramesExport frames;
  SheetExport sheet;
  WavExport wav;
  if (frames_wanted && !frames.open(s, r.header, error)) return false;
  if (sheet_wanted) sheet.open(s, r.header);
  if (!s.wav.empty() && !wav.open(s, r.header, error)) return false;

  for (int f = 0; f < count; ++f) {
    const zafclip::ClipStatus status = zafclip::read_frame(r);
    if (status != zafclip::ClipStatus::ok) {
      error = zafclip::describe(r, status);
      return false;
    }
    const bool tile = sheet_wanted && sheet.wants(f);
    if (frames_wanted || tile) zafclip::picture_of(r, export_picture);
    if (frames_wanted && !frames.add(f, export_picture, error)) return false;
    if (tile) sheet.add(f, export_picture);
    if (!s.wav.empty() && !wav.add_frame(r, error)) return false;
  }
  if (!s.wav.empty() && !wav.add_capture_sound(r, error)) return false;

  if (frames_wanted) frames.finish(report);
  if (sheet_wanted && !sheet.finish(report, error)) return false;
  return s.wav.empty() || wav.finish(report, error);
}

}  // namespace zafplay
