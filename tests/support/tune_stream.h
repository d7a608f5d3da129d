// The sample capture's melody as an ADPCM stream, for comparing decoders on tonal input.
// Tests and benchmarks that use it link komgen_core.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/files.h"
#include "formats/adpcm_encoder.h"
#include "komgen/tune.h"

namespace zaftest {

// The first n bytes (2 x n samples at 15600 Hz) of the melody's ADPCM stream, as komgen
// makes it: tonal, so it moves the decoder unlike random codes.
inline Bytes tune_stream(size_t n) {
  std::vector<int16_t> targets(2 * n);
  for (size_t i = 0; i < targets.size(); ++i)
    targets[i] = komgen::tune_sample(int64_t(i), 15600);
  zaf::AdpcmEncoder encoder;
  Bytes bytes(n);
  zaf::encode_samples(encoder, targets, bytes);
  return bytes;
}

}  // namespace zaftest
