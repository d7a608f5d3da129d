// The machine-readable summary: one JSON object a clip, on a line of its own.
#pragma once

#include <cstdio>
#include <string>

#include "clip/check.h"

namespace zafplay {

// What is known of one clip: header is read only when header_read; problem is empty for a
// clip that passed the check, else the first fault found (or why it could not be opened).
struct ClipReport {
  std::string name;
  bool header_read = false;
  zafclip::ClipHeader header;
  zafclip::ClipStats stats;
  std::string problem;
};

// {"clip": ..., "kind": ..., "frames": ..., "frame_rate": ..., "sample_rate": ...,
//  "block_length": ..., "duration": ..., "frame_bytes": {...}, "trailing_bytes": ...,
//  "problem": ...} and a newline; null for what the clip does not have or was not read.
void print_json(std::FILE* out, const ClipReport& report);

}  // namespace zafplay
