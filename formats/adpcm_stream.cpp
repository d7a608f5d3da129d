/*
 * Thin wrappers over fread and fwrite that return a byte count and a success flag respectively.
 */
#include "adpcm_stream.h"

namespace zaf {

size_t read_chunk(std::FILE* in, std::span<uint8_t> buffer) {
  return std::fread(buffer.data(), 1, buffer.size(), in);
}

bool write_all(std::FILE* out, std::span<const uint8_t> bytes) {
  return bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
}

}  // namespace zaf
