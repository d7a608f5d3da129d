/*
 * Moves byte vectors into and out of temporary stdio streams, rewinding so that reading starts at
 * the first byte.
 */
#include "tests/support/streams.h"

#include <cstdlib>

namespace zaftest {

std::FILE* stream_of(const Bytes& bytes) {
  std::FILE* f = std::tmpfile();
  if (f == nullptr) std::abort();
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::rewind(f);
  return f;
}

Bytes contents_of(std::FILE* stream) {
  Bytes bytes;
  std::rewind(stream);
  for (int c; (c = std::getc(stream)) != EOF;) bytes.push_back(uint8_t(c));
  return bytes;
}

}  // namespace zaftest
