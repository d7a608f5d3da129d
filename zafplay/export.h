// Exporting a checked clip: every frame as a PNG, a contact sheet PNG, the sound as WAV.
#pragma once

#include <cstdio>
#include <string>

#include "clip/clip_reader.h"
#include "clip/grey_image.h"

namespace zafplay {

constexpr int kMaxScale = zafclip::kMaxScale;
constexpr int kMaxColumns = 64;
constexpr int kDefaultColumns = 10;
constexpr int kDefaultSheetTiles = 60;      // --every is chosen to stay within this
constexpr int kMaxSheetTiles = 1024;
constexpr long kMaxSheetPixels = 64L << 20;  // a 64 MB sheet buffer at most

struct ExportSettings {
  std::string frames_dir;  // every frame as frames_dir/frame-NNNN.png; empty: none
  std::string sheet;       // contact sheet PNG; empty: none; "-": standard output
  std::string wav;         // the sound as WAV (ZAF5, KOM); empty: none; "-": standard output
  int columns = kDefaultColumns;
  int every = 0;           // sheet tiles every this many frames; 0: chosen from the count
  int scale = 1;
  zafclip::Aspect aspect = zafclip::Aspect::square;  // pixel-exact unless the screen's shape is asked for
};

bool wants_export(const ExportSettings& settings);

// Whether an export goes to standard output (so that the summary must not).
bool exports_to_stdout(const ExportSettings& settings);

// The sheet's frame step: every, or else 1 or enough to keep to kDefaultSheetTiles.
int sheet_step(const ExportSettings& settings, int frame_count);

// Tiles on a sheet of frame_count frames at step: frames 0, step, 2 step, ...
int sheet_tiles(int frame_count, int step);

// Checks what can be known from the header alone (a sound to export, a sheet that fits),
// before anything is written. Returns false with a reason in error.
bool check_export(const ExportSettings& settings, const zafclip::ClipHeader& header, std::string& error);

// Refuses, before anything is created, every output that is the clip in (its sheet, WAV or
// any frame PNG naming the same file, by device and inode: links included). False with the
// output's name and the reason in error.
bool outputs_spare_the_clip(std::FILE* in, const ExportSettings& settings, int frame_count,
                            std::string& error);

// Path of frame number frame's PNG: at least four digits, more for longer clips.
std::string frame_png_path(const std::string& dir, int frame, int frame_count);

// Reads the clip from in (at its start) and writes what settings ask for, printing each
// file written to report; each file appears under its name only when complete. The clip is
// expected to have passed check_clip; a fault or a failed write stops the run with false
// and a reason in error.
bool export_clip(std::FILE* in, const ExportSettings& settings, std::FILE* report,
                 std::string& error);

}  // namespace zafplay
