// Checking a whole clip in one forward pass and summing up what it holds.
#pragma once

#include <cstdio>

#include "clip/clip_reader.h"

namespace zafclip {

// Sizes of the frames in the file, gathered while checking.
struct ClipStats {
  int frames = 0;
  long total_bytes = 0;  // of the frame area (KOM: frames and sound area)
  int min_bytes = 0;
  int max_bytes = 0;
  long trailing_bytes = 0;  // after the last frame
};

// Reads the header and every frame of in, checking each. Stops at the first fault and
// returns it; reader then tells where (describe).
ClipStatus check_clip(std::FILE* in, ClipReader& reader, ClipStats& stats);

// Seconds the clip lasts at its frame rate; 0 when it has none.
double clip_duration(const ClipHeader& header);

// The summary lines: kind, frames, frame rate, sound, duration, bytes per frame.
void print_summary(std::FILE* out, const ClipHeader& header, const ClipStats& stats);

}  // namespace zafclip
