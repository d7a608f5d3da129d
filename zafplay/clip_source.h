// Where a clip's bytes come from. A regular file is opened again for each pass (check,
// export, playback); anything else, standard input ("-"), a FIFO or a pipe such as
// <(...), can be read only once, so it is read into memory first and each pass reads that.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace zafplay {

// The most read into memory from a clip that is not a regular file.
constexpr long kMaxStreamedClipBytes = 512L << 20;

struct ClipSource {
  std::string name;            // as given ("-" for standard input)
  std::vector<uint8_t> bytes;  // everything else, read once
  bool in_memory = false;
};

// Opens name ("-": standard input). False with a reason in error ("cannot open the clip").
bool open_clip_source(const std::string& name, ClipSource& source, std::string& error);

// A stream at the start of the clip for one pass; the caller closes it. nullptr when a
// regular file cannot be opened again.
std::FILE* open_pass(const ClipSource& source);

void close_clip_source(ClipSource& source);

}  // namespace zafplay
