// The ADPCM decoders' read-decode loop: the input read in large chunks (formats/block_io.h)
// and decoded with a state table. The order stays that of a byte-by-byte run (each chunk is
// read, then its samples handed on to be written), and a write that fails ends the run at
// once with what was written before it on disk.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>

#include "formats/adpcm_table.h"
#include "formats/block_io.h"

namespace zaf {

// Reads in to its end in chunks of bytes.size() bytes and decodes each, low nibble of each
// byte first, with table from the state the chunk before left (start for the first) into
// samples (at least twice bytes.size()). Hands each chunk's samples (the front of samples,
// which emit may change in place) to emit, which returns false to stop (a failed write).
// Only the last chunk can be shorter than bytes.size().
// Returns false when emit stopped the run.
template <typename Emit>
bool decode_chunks(std::FILE* in, const AdpcmStateTable& table, AdpcmState start,
                   std::span<uint8_t> bytes, std::span<uint8_t> samples, Emit emit) {
  AdpcmState state = start;
  for (;;) {
    const size_t n = read_chunk(in, bytes);
    if (n == 0) return true;
    state = decode_pieces(table, state, bytes.first(n), samples.data());
    if (!emit(samples.first(2 * n))) return false;
    if (n < bytes.size()) return true;  // the end of the input, or a read error
  }
}

}  // namespace zaf
