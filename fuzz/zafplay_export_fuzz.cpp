// zafplay's exports on any clip, damaged ones included: the frame PNGs, the contact sheet,
// the WAV and (for a short clip that checks) the video, all written into a folder of the
// target's own. The first three bytes are the settings (see settings_of), the rest the
// clip. Whatever the clip, no temporary file is left behind; a failed export leaves
// nothing under the sheet's or the WAV's name, and one that succeeds leaves everything.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_input.h"
#include "clip/check.h"
#include "clip/clip_reader.h"
#include "zafplay/export.h"
#include "zafplay/video_file.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kSettingsBytes = 3;
// Frames past these counts cost more files or more encoding than they find.
constexpr int kMaxFramesExported = 48;
constexpr int kMaxVideoFrames = 6;

enum Bits : unsigned {
  frames_bit = 1, sheet_bit = 2, wav_bit = 4, video_bit = 8, screen_bit = 16, gif_bit = 32,
};

const fs::path& out_folder() {
  static const fs::path folder = fs::path(zaf::fuzz::named_files().source).parent_path() / "out";
  return folder;
}

zafplay::ExportSettings settings_of(const uint8_t* bytes) {
  zafplay::ExportSettings s;
  const unsigned bits = bytes[0];
  if ((bits & frames_bit) != 0) s.frames_dir = (out_folder() / "frames").string();
  if ((bits & sheet_bit) != 0) s.sheet = (out_folder() / "sheet.png").string();
  if ((bits & wav_bit) != 0) s.wav = (out_folder() / "sound.wav").string();
  s.aspect = (bits & screen_bit) != 0 ? zafclip::Aspect::screen : zafclip::Aspect::square;
  s.scale = 1 + (bits >> 6);
  s.columns = 1 + bytes[1] % zafplay::kMaxColumns;
  s.every = bytes[2];
  return s;
}

// No temporary file anywhere under the folder (their names hold ".tmp").
void check_no_temporary() {
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(out_folder()))
    if (e.path().filename().string().find(".tmp") != std::string::npos) std::abort();
}

void check_files(const zafplay::ExportSettings& s, bool exported, int frame_count) {
  check_no_temporary();
  for (const std::string* name : {&s.sheet, &s.wav})
    if (!name->empty() && fs::exists(*name) != exported) std::abort();
  if (exported && !s.frames_dir.empty() && frame_count > 0 &&
      !fs::exists(zafplay::frame_png_path(s.frames_dir, frame_count - 1, frame_count)))
    std::abort();
}

// The video, for a short clip that checks: its file whole or not there at all.
void export_video(std::FILE* in, const zafclip::ClipHeader& header, bool gif) {
  const std::string path = (out_folder() / (gif ? "clip.gif" : "clip.mp4")).string();
  std::string error;
  if (!zafplay::check_video_export(path, header, 0, error)) return;
  std::rewind(in);
  const bool written = zafplay::export_video_file(in, path, 1, 0, zaf::fuzz::sink(), error);
  check_no_temporary();
  if (fs::exists(path) != written || (!written && error.empty())) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kSettingsBytes) return 0;
  fs::remove_all(out_folder());
  fs::create_directory(out_folder());
  zafplay::ExportSettings s = settings_of(data);
  zaf::fuzz::write_source({data + kSettingsBytes, size - kSettingsBytes});
  std::FILE* in = std::fopen(zaf::fuzz::named_files().source.c_str(), "rb");
  if (in == nullptr) std::abort();

  static zafclip::ClipReader reader;
  reader = zafclip::ClipReader{};
  zafclip::ClipStats stats;
  const bool checks = zafclip::check_clip(in, reader, stats) == zafclip::ClipStatus::ok;
  std::rewind(in);
  const zafclip::ClipHeader& header = reader.header;
  if (header.frame_count > kMaxFramesExported) s.frames_dir.clear();
  std::string error;
  if (zafplay::wants_export(s) && zafplay::check_export(s, header, error)) {
    const bool exported = zafplay::export_clip(in, s, zaf::fuzz::sink(), error);
    if (!exported && error.empty()) std::abort();
    check_files(s, exported, header.frame_count);
  }
  if (checks && (data[0] & video_bit) != 0 && header.frame_count <= kMaxVideoFrames)
    export_video(in, header, (data[0] & gif_bit) != 0);
  std::fclose(in);
  return 0;
}
