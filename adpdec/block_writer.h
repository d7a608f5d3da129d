// Writing a block of 8-bit samples through the rate change.
//
// Output position k takes sample (k x rate step) >> 8 of the block and the block ends at
// the first position past its last sample. Positions count from 0 in every block, so each
// block's first sample is written and no fraction is carried into the next block.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>

namespace adpdec {

// Rate steps count input samples with 8 fraction bits; kRateStepKept (1.0) writes every
// sample once.
constexpr int kRateFractionBits = 8;
constexpr int32_t kRateStepKept = 1 << kRateFractionBits;

// Writes samples at rate_step (1..32767; 256 keeps the rate), one byte per position, or
// in four_bit mode one byte per pair of positions: the upper four bits of the first sample
// in the high nibble, of the second in the low nibble; an odd last position is dropped.
// Positions are counted in 32 bits: a step of 1 gives 256 positions per sample. Returns
// the number of bytes handed to out, one putc each; a failed write shows only on out.
uint32_t write_block(std::span<const uint8_t> samples, int32_t rate_step, bool four_bit,
                     std::FILE* out);

// The same bytes as write_block, gathered in a buffer and written in large pieces. Returns
// false at the first write that fails.
bool write_block_buffered(std::span<const uint8_t> samples, int32_t rate_step, bool four_bit,
                          std::FILE* out);

}  // namespace adpdec
