// Conditioning of decoded ADPCM values into 8-bit samples: volume, centring drift or
// step-down, clamp, and the predictor fed back to the decoder.
#pragma once

#include <cstdint>

#include "formats/adpcm.h"

namespace adpdec {

struct Conditioning {
  int16_t volume = 256;    // factor x 256, 1..32767
  bool drift = true;       // one unit toward 0 per sample
  bool step_down = false;  // one unit down per sample, only while the drift is off
  bool operator==(const Conditioning&) const = default;
};

using zaf::SampleState;

// The conditioned value t, -128..127, of a decoded value: scaled by (volume >> 4) / 16 with
// arithmetic shifts (so rounded toward minus infinity), drifted or stepped down, clamped.
// The product is taken in 32 bits, so a loud volume reaches the clamp instead of wrapping.
int16_t condition_value(int16_t value, const Conditioning& how);

// The predictor that stands for t on the decoder's scale: (t x 256) / volume, truncated.
int16_t predictor_for(int16_t t, int16_t volume);

// Decodes one code (0..15), conditions it, feeds the result back as the predictor and
// returns the unsigned sample t + 128.
uint8_t condition_sample(SampleState& state, const Conditioning& how, uint8_t code);

}  // namespace adpdec
