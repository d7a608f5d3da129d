// The decode loop: ADPCM bytes into blocks of conditioned samples, each block written
// through the rate change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "adpdec/condition.h"
#include "formats/adpcm_table.h"

namespace adpdec {

// Samples per block: the two codes of each of up to 16384 source bytes.
constexpr size_t kBlockSamples = 32768;

// Fills table with the next state of every state and code under how.
void build_state_table(zaf::AdpcmStateTable& table, const Conditioning& how);

// Reads in to its end, low nibble of each byte first, conditioning every code into a
// block of up to kBlockSamples samples and writing each block to out at rate_step. The
// decoder state and the predictor run on across blocks. The input is read in chunks of
// whole blocks and decoded with a state table; the output is written in large pieces. A
// read error ends the input as the end of the file would. Returns false at the first write
// that fails, or when out shows a write error after a flush.
bool convert_stream(std::FILE* in, std::FILE* out, const Conditioning& how, int32_t rate_step,
                    bool four_bit);

// The reference for convert_stream, byte by byte with condition_sample and write_block: the
// same bytes out.
bool convert_stream_reference(std::FILE* in, std::FILE* out, const Conditioning& how,
                              int32_t rate_step, bool four_bit);

}  // namespace adpdec
