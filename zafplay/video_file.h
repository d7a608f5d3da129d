// The clip as a video file (MP4, WebM, MKV or GIF by the extension), through the media
// unit: the frames' greys as in the PNGs, shown at the screen's aspect, with ZAF5's sound.
#pragma once

#include <cstdio>
#include <string>

namespace zafplay {

// Reads the checked clip from in (at its start) and writes it to path, scaled by scale
// (0: the default) at frame_rate (0: the clip's own), reporting the file on report.
// False with a reason in error.
bool export_video_file(std::FILE* in, const std::string& path, int scale, double frame_rate,
                       std::FILE* report, std::string& error);

}  // namespace zafplay
