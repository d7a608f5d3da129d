// Every file one zafplay run writes, checked against each other before anything is
// written: two exports that name one file (--sheet=out --wav=out, a sheet named as one of
// the frame PNGs, --video and --sheet on one name) would leave only the later one.
#pragma once

#include <string>
#include <vector>

#include "zafplay/export.h"

namespace zafplay {

// The files the exports and the video write: sheet, WAV, video and every frame PNG, those
// that go to standard output left out.
std::vector<std::string> run_outputs(const ExportSettings& settings, const std::string& video,
                                     int frame_count);

// The first output named twice, as "NAME: reason"; "" when they are distinct. Names are
// compared as the files they are (cli/output_rule.h: device and inode, or folder and name,
// hard links and a file system that ignores case included; folders still to be made by
// the paths they resolve to).
std::string output_named_twice(const std::vector<std::string>& outputs);

}  // namespace zafplay
