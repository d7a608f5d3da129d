// A file held in memory as the media libraries read one: an I/O context that reads and
// seeks within the bytes, for demuxing without a file (the fuzz target, say).
#pragma once

#include <cstdint>
#include <span>

#include "media/av_handles.h"

namespace media {

struct MemoryFile {
  std::span<const uint8_t> bytes;
  int64_t at = 0;  // the read position
};

// A read-only I/O context over file, which must outlive it; empty when out of memory.
Io memory_input(MemoryFile& file);

}  // namespace media
