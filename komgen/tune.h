// The sample capture's sound: a short melody of soft sine notes, played over and over for
// as long as the clip lasts. Samples are signed, centred on 0, within -kTunePeak..kTunePeak.
#pragma once

#include <cstdint>

namespace komgen {

constexpr int kTunePeak = 84;
constexpr double kNoteSeconds = 0.25;

// Sample number index (from 0) of the melody sampled at sample_rate samples per second.
int16_t tune_sample(int64_t index, int sample_rate);

}  // namespace komgen
