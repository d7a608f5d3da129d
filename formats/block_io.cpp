/*
 * Helpers over stdio streams whose only shared state is a pool of static buffers, handed out in
 * array order and not taken back.
 */
#include "formats/block_io.h"

#include <algorithm>
#include <array>

namespace zaf {

namespace {

alignas(64) char stream_buffers[kBufferedStreams][kStreamBufferBytes];
int buffers_given = 0;

}  // namespace

void use_large_buffer(std::FILE* stream) {
  if (stream == nullptr || buffers_given == kBufferedStreams) return;
  // A refused buffer is not counted, so its slot goes to the next stream.
  if (std::setvbuf(stream, stream_buffers[buffers_given], _IOFBF, kStreamBufferBytes) == 0)
    ++buffers_given;
}

size_t read_chunk(std::FILE* in, std::span<uint8_t> buffer) {
  return std::fread(buffer.data(), 1, buffer.size(), in);
}

bool write_all(std::FILE* out, std::span<const uint8_t> bytes) {
  return bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
}

void skip_forward(std::FILE* in, long bytes) {
  if (std::fseek(in, bytes, SEEK_CUR) == 0) return;
  std::array<uint8_t, 4096> scratch;
  while (bytes > 0) {
    const size_t want = size_t(std::min(bytes, long(scratch.size())));
    const size_t got = std::fread(scratch.data(), 1, want, in);
    // Without this stop the loop would spin forever once the input ends.
    if (got == 0) return;
    bytes -= long(got);
  }
}

}  // namespace zaf
