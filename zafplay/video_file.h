// The clip as a video file (MP4, WebM, MKV or GIF by the extension), through the media
// unit: the frames' greys as in the PNGs, shown at the screen's aspect, with ZAF5's sound.
#pragma once

#include <cstdio>
#include <string>

#include "clip/clip_reader.h"

namespace zafplay {

// Refuses what can be known before anything is written: a path that is standard output
// or names no known format, a clip without frames, and a clip without a frame rate when
// frame_rate (--fps) is 0.
// False with a reason in error (path not included).
bool check_video_export(const std::string& path, const zafclip::ClipHeader& header, double frame_rate,
                        std::string& error);

// Reads the checked clip from in (at its start) and writes it to path, scaled by scale
// (0: the default) at frame_rate (0: the clip's own), reporting the file on report.
// False with a reason in error.
bool export_video_file(std::FILE* in, const std::string& path, int scale, double frame_rate,
                       std::FILE* report, std::string& error);

}  // namespace zafplay
