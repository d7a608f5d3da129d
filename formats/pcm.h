// Raw 8-bit PCM, the sound decoders' output and the muxer's input: one unsigned byte a
// sample, 128 the centre line, no header.
#pragma once

#include <cstdint>

namespace zaf {

constexpr int kPcmCentre = 128;

// The decoders condition signed values to this range and write value + kPcmCentre.
constexpr int16_t kPcmValueMin = -128, kPcmValueMax = 127;

}  // namespace zaf
