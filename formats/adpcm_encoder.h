// 4-bit ADPCM encoder for the shared nibble decoder.
//
// The converter decodes a code, conditions the value (default volume: unchanged; centring
// drift: one step toward 0; clamp to -128..127) and feeds the conditioned value back as
// the next predictor. The encoder runs that same loop: for each target sample it tries all
// sixteen codes on a copy of the state and keeps the code whose conditioned value comes
// nearest, so the step index follows exactly the codes the decoder will see.
#pragma once

#include <cstdint>
#include <span>

#include "formats/adpcm.h"

namespace zaf {

// Mirror of the converter's state at its default settings: the step index, 0 at the start
// of a stream, and the last conditioned value as the predictor.
using AdpcmEncoder = SampleState;

// The converter's default conditioning of a decoded value: drift toward 0, then clamp.
int16_t condition_default(int16_t value);

// Picks the code for one target (-128..127), moves the state as decoding it would, and
// returns the code (0..15). Ties go to the lower code.
uint8_t encode_sample(AdpcmEncoder& encoder, int16_t target);

// Encodes 2 * bytes.size() targets into bytes, two codes a byte, the earlier in the low
// nibble.
void encode_samples(AdpcmEncoder& encoder, std::span<const int16_t> targets,
                    std::span<uint8_t> bytes);

}  // namespace zaf
