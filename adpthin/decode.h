// Decoding an ADPCM stream into 8-bit PCM, whole or thinned to two samples of three.
#pragma once

#include <cstdint>
#include <cstdio>

#include "adpthin/command_line.h"
#include "formats/adpcm.h"
#include "formats/adpcm_table.h"
#include "formats/pcm.h"

namespace adpthin {

constexpr int16_t kStepDownStart = zaf::kPcmValueMin;  // the predictor's start under -Z

// Which write loop a build runs.
enum class Variant {
  plain,     // every sample
  thinning,  // of six samples s0..s5: s0, (s1 + s2) / 2, s3, (s4 + s5) / 2
};

using zaf::SampleState;

// The average of two unsigned samples, rounded down (255 and 0 give 127).
inline uint8_t average(uint8_t a, uint8_t b) { return uint8_t((a + b) >> 1); }

// The state a run starts from: predictor 0, or -128 under step-down.
SampleState start_state(const Settings& settings);

// The conditioned value of a decoded value: one down under step-down, else one toward 0
// when the drift is on; then clamped to -128..127.
int16_t condition_value(int16_t value, const Settings& settings);

// Decodes one code (0..15), conditions it, feeds it back as the predictor and returns the
// unsigned sample value + 128.
uint8_t condition_sample(SampleState& state, const Settings& settings, uint8_t code);

// Fills table with the next state of every state and code under settings.
void build_state_table(zaf::AdpcmStateTable& table, const Settings& settings);

// Reads in to its end, low nibble of each byte first, and writes the samples to out as the
// variant says: read in large chunks, decoded with a state table, written in large blocks.
// A read error ends the input as the end of the file would. Returns false at the first
// write that fails, or when out shows a write error after a flush.
bool decode_stream(std::FILE* in, std::FILE* out, const Settings& settings, Variant variant);

// The reference for decode_stream, byte by byte with condition_sample: the same bytes out.
bool decode_stream_reference(std::FILE* in, std::FILE* out, const Settings& settings,
                             Variant variant);

}  // namespace adpthin
