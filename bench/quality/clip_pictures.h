// Renderings written as ZAF3 clips, and any clip's pictures read back as luma (greys x 85)
// with the bytes its records take.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "bench/quality/measures.h"

namespace quality {

// Receives each frame of a clip: its number, its time and its luma.
using FrameSink = std::function<void(int frame, double time, const LumaFrame& shown)>;

struct ClipFacts {
  int frames = 0;
  double frame_rate = 0;     // as the player shows it
  double record_bytes = 0;   // mean payload bytes a frame (2208 for ZAF3)
};

// Reads the clip at path (ZAF3, ZAF4 or ZAF5), each frame to sink. False with a reason.
bool read_clip(const std::string& path, const FrameSink& sink, ClipFacts& facts, std::string& error);

// Writes a ZAF3 header and then frames of greys 0..3 one at a time.
void write_zaf3_header(std::FILE* out, int frames, int frame_rate);
bool write_zaf3_frame(std::FILE* out, const LumaFrame& greys);

}  // namespace quality
