// ADPCM inputs for comparing decoders, and the output of a stream function. The melody
// needs komgen_core linked.
#pragma once

#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "files.h"
#include "komgen/adpcm_encoder.h"
#include "komgen/tune.h"
#include "streams.h"

namespace zaftest {

// n random bytes, the same for the same seed.
inline Bytes random_bytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes b(n);
  for (auto& x : b) x = uint8_t(rng());
  return b;
}

// The first n bytes (2 x n samples at 15600 Hz) of the melody's ADPCM stream, as komgen
// makes it: tonal, so it moves the decoder unlike random codes.
inline Bytes tune_stream(size_t n) {
  std::vector<int16_t> targets(2 * n);
  for (size_t i = 0; i < targets.size(); ++i)
    targets[i] = komgen::tune_sample(int64_t(i), 15600);
  komgen::AdpcmEncoder encoder;
  Bytes bytes(n);
  komgen::encode_samples(encoder, targets, bytes);
  return bytes;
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
