// The decode loop: ADPCM bytes into blocks of conditioned samples, each block written
// through the rate change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "condition.h"

namespace adpdec {

// Samples per block: the two codes of each of up to 16384 source bytes.
constexpr size_t kBlockSamples = 32768;

// Reads in to its end, low nibble of each byte first, conditioning every code into a
// block of up to kBlockSamples samples and writing each block to out at rate_step. The
// decoder state and the predictor run on across blocks. A read error ends the input as
// the end of the file would. Returns false when out shows a write error after a flush.
bool convert_stream(std::FILE* in, std::FILE* out, const Conditioning& how, int32_t rate_step,
                    bool four_bit);

}  // namespace adpdec
