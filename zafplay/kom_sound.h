// A capture's ADPCM sound as 8-bit unsigned samples, decoded as adpdec decodes it by default
// (volume 1, centring drift on, no rate change): each decoded value moves one unit toward
// 0, is held within -128..127 and fed back as the predictor; the sample is that + 128.
// Two codes a byte, the low nibble first; the state runs on from block to block.
#pragma once

#include <cstdint>
#include <span>

#include "formats/adpcm.h"

namespace zafplay {

struct KomSoundState {
  zaf::AdpcmDecoder decoder;
  int16_t predictor = 0;
};

// Decodes block into samples, which holds 2 x block.size() samples.
void decode_kom_sound(KomSoundState& state, std::span<const uint8_t> block,
                      std::span<uint8_t> samples);

}  // namespace zafplay
