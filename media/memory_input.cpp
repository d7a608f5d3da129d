/*
 * Lets the media libraries demux from a byte span: the I/O context hands the MemoryFile to the
 * read and seek callbacks, which share its position.
 */
#include "media/memory_input.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace media {

namespace {

constexpr int kBufferBytes = 4096;

int read_memory(void* opaque, uint8_t* to, int size) {
  auto& file = *static_cast<MemoryFile*>(opaque);
  const int64_t left = int64_t(file.bytes.size()) - file.at;
  // Compared in 64 bits, so a remainder too big for int is cut to size before narrowing.
  const int n = int(std::min<int64_t>(size, left));
  if (n <= 0) return AVERROR_EOF;
  std::memcpy(to, file.bytes.data() + file.at, size_t(n));
  file.at += n;
  return n;
}

// A position outside the bytes is refused, as a file system refuses one before the start.
int64_t seek_memory(void* opaque, int64_t offset, int whence) {
  auto& file = *static_cast<MemoryFile*>(opaque);
  const auto size = int64_t(file.bytes.size());
  // Asks only for the size; the position stays.
  if (whence == AVSEEK_SIZE) return size;
  int64_t to = 0;
  switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET: to = offset; break;
    // An offset beyond the size could only land outside; refusing it first keeps the sum from
    // overflowing.
    case SEEK_CUR: to = offset > size ? -1 : file.at + offset; break;
    case SEEK_END: to = offset > 0 ? -1 : size + offset; break;
    default: return AVERROR(EINVAL);
  }
  if (to < 0 || to > size) return AVERROR(EINVAL);
  file.at = to;
  return to;
}

}  // namespace

Io memory_input(MemoryFile& file) {
  auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferBytes));
  if (buffer == nullptr) return nullptr;
  Io io(avio_alloc_context(buffer, kBufferBytes, 0, &file, read_memory, nullptr, seek_memory));
  // Without a context nothing else owns the buffer.
  if (!io) av_free(buffer);
  return io;
}

}  // namespace media
