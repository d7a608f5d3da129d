// A clip held whole for the page: checked as zafplay checks it, its summary as zafplay prints
// it, and, when it passed, every frame and the whole sound decoded once so that the page can
// show any frame at any moment and hand the sound to the browser in one piece.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "clip/check.h"
#include "clip/frame_picture.h"

namespace zafweb {

struct LoadedClip {
  zafclip::ClipHeader header;
  zafclip::ClipStats stats;
  bool header_read = false;      // the header is known even when a frame is broken
  std::string summary;           // zafplay's summary lines, for a clip that passed
  std::string problem;           // the first fault found; empty for a clip that passed
  std::string warning;           // bytes after the last frame, which are ignored
  std::vector<uint8_t> frames;   // each frame's own bytes (grey or palette), in order
  std::vector<uint8_t> samples;  // the sound as 8-bit unsigned samples, as in the WAV

  bool playable() const { return problem.empty(); }
};

// Checks bytes and, when they pass, decodes them into clip (which is reset first).
void load_clip(std::span<const uint8_t> bytes, LoadedClip& clip);

// The picture of frame number frame (0 <= frame < frame count) of a clip that passed.
void picture_at(const LoadedClip& clip, int frame, zafclip::FramePicture& picture);

// An image to put on a canvas: 8-bit RGBA, rows top to bottom, opaque.
struct RgbaImage {
  std::vector<uint8_t> pixels;
  int width = 0;
  int height = 0;
};

// Frame number frame as zafplay's --frames-dir draws it at scale and aspect.
void draw_frame(const LoadedClip& clip, int frame, int scale, zafclip::Aspect aspect,
                RgbaImage& image);

// The contact sheet zafplay's --sheet draws at scale and aspect with its default columns and
// frame step. False, leaving image empty, for a clip without frames or a sheet too large.
bool draw_sheet(const LoadedClip& clip, int scale, zafclip::Aspect aspect, RgbaImage& image);

}  // namespace zafweb
