// A capture's ADPCM sound as 8-bit unsigned samples, decoded as adpdec decodes it by default
// (volume 1, centring drift on, no rate change): each decoded value moves one unit toward
// 0, is held within -128..127 and fed back as the predictor; the sample is that + 128.
// Two codes a byte, the low nibble first; the state runs on from block to block.
#pragma once

#include <cstdint>
#include <span>

#include "formats/adpcm.h"

namespace zafclip {

// Decodes block into samples, which holds 2 x block.size() samples; state (the decoder's and
// the fed-back predictor) runs on from the block before.
void decode_kom_sound(zaf::SampleState& state, std::span<const uint8_t> block,
                      std::span<uint8_t> samples);

}  // namespace zafclip
