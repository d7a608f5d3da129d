// One writer for each export of a clip read once, frame by frame: the frame PNGs, the
// contact sheet and the WAV. Each opens what it needs, takes the frames as they are read
// and says what it wrote when finished; export_clip (export.h) drives them. A writer left
// unfinished leaves nothing under its output's name.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "cli/output_file.h"
#include "clip/clip_reader.h"
#include "zafplay/export.h"
#include "clip/frame_picture.h"
#include "zafplay/wav_writer.h"

namespace zafplay {

// Every frame as DIR/frame-NNNN.png.
class FramesExport {
 public:
  // Makes the folder (and the folders above it). False with the reason in error.
  bool open(const ExportSettings& settings, const zafclip::ClipHeader& header, std::string& error);
  bool add(int frame, const zafclip::FramePicture& picture, std::string& error);
  void finish(std::FILE* report) const;

 private:
  const ExportSettings* settings_ = nullptr;
  int frame_count_ = 0;
  std::vector<uint8_t> pixels_;  // one frame's image, for the whole run
  zafclip::GreyImage image_;
};

// Every step-th frame tiled on one PNG, written when all are drawn.
class SheetExport {
 public:
  void open(const ExportSettings& settings, const zafclip::ClipHeader& header);
  bool wants(int frame) const { return frame % step_ == 0; }
  void add(int frame, const zafclip::FramePicture& picture);
  bool finish(std::FILE* report, std::string& error) const;

 private:
  const ExportSettings* settings_ = nullptr;
  int step_ = 1;
  zafclip::SheetLayout layout_;
  std::vector<uint8_t> pixels_;
  zafclip::GreyImage image_;
};

// The sound as an 8-bit WAV: a ZAF5 clip's block with each frame, a capture's sound area
// after all of its frames.
class WavExport {
 public:
  WavExport() = default;
  ~WavExport();
  WavExport(const WavExport&) = delete;
  WavExport& operator=(const WavExport&) = delete;

  bool open(const ExportSettings& settings, const zafclip::ClipHeader& header, std::string& error);
  // A ZAF5 clip's sound block of the frame just read; nothing for other clips.
  bool add_frame(const zafclip::ClipReader& reader, std::string& error);
  // A capture's sound area, read block by block once every frame is read; nothing else.
  bool add_capture_sound(zafclip::ClipReader& reader, std::string& error);
  bool finish(std::FILE* report, std::string& error);

 private:
  const ExportSettings* settings_ = nullptr;
  zaf::cli::OutputFile out_;
  WavFile* wav_ = nullptr;
  int64_t samples_ = 0;
  int sample_rate_ = 0;
};

}  // namespace zafplay
