// 4-bit ADPCM nibble decoder.
//
// Code: bit 3 the sign, bits 2-0 the magnitude m. The difference is (step * (m + 1)) / 8,
// added to the caller's predictor with no clamp; the step index then moves by the
// index-adjust entry of the whole code and is held within 0..48.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zaf {

constexpr std::array<uint16_t, 49> kAdpcmSteps = {
    16,  17,  19,  21,  23,  25,  28,  31,  34,  37,  41,  45,   50,   55,   60,   66,   73,
    80,  88,  97,  107, 118, 130, 143, 157, 173, 190, 209, 230,  253,  279,  307,  337,  371,
    408, 449, 494, 544, 598, 658, 724, 796, 875, 963, 1060, 1166, 1282, 1411, 1552};
static_assert(kAdpcmSteps.size() == 49 && kAdpcmSteps[42] == 875);

constexpr std::array<int8_t, 16> kAdpcmIndexAdjust = {-1, -1, -1, -1, 2, 4, 6, 8,
                                                      -1, -1, -1, -1, 2, 4, 6, 8};
static_assert(kAdpcmIndexAdjust.size() == 16);

constexpr uint8_t kAdpcmSignBit = 0x08;    // 1xxx
constexpr uint8_t kAdpcmMagnitude = 0x07;  // x111
constexpr int16_t kAdpcmMaxStepIndex = 48;

// The decoder's only state: its step index, 0 at the start of a run and never reset.
struct AdpcmDecoder {
  int16_t step_index = 0;
};

// Decodes one code (0..15) against the caller's predictor and moves the step index.
int16_t decode_nibble(AdpcmDecoder& decoder, uint8_t code, int16_t previous);

// What a sound tool carries from one code to the next: the decoder's step index and the
// predictor it passes as previous, fed back from the tool's own conditioning. Both run
// unbroken through a whole stream.
struct SampleState {
  AdpcmDecoder decoder;
  int16_t predictor = 0;
};

}  // namespace zaf
