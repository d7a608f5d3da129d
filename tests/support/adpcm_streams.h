// Random ADPCM input for comparing decoders, and everything a stream function writes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/streams.h"

namespace zaftest {

// n random bytes, the same for the same seed.
inline Bytes random_bytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes b(n);
  for (auto& x : b) x = uint8_t(rng());
  return b;
}

// Everything convert(in, out) writes with source as its input; ok is what it returned.
template <typename Convert>
Bytes output_of(const Bytes& source, Convert convert, bool& ok) {
  std::FILE* in = stream_of(source);
  std::FILE* out = std::tmpfile();
  ok = convert(in, out);
  Bytes b(size_t(std::ftell(out)));
  std::rewind(out);
  if (std::fread(b.data(), 1, b.size(), out) != b.size()) ok = false;
  std::fclose(in);
  std::fclose(out);
  return b;
}

}  // namespace zaftest
