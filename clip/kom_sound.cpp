/*
 * Turns packed ADPCM codes into samples; the caller's state changes with each code, so blocks must
 * come in stream order.
 */
#include "clip/kom_sound.h"

#include "formats/adpcm_encoder.h"
#include "formats/pcm.h"

namespace zafclip {

namespace {

uint8_t next_sample(zaf::SampleState& s, uint8_t code) {
  s.predictor = zaf::condition_default(zaf::decode_nibble(s.decoder, code, s.predictor));
  return uint8_t(s.predictor + zaf::kPcmCentre);
}

}  // namespace

void decode_kom_sound(zaf::SampleState& s, std::span<const uint8_t> block,
                      std::span<uint8_t> samples) {
  for (size_t i = 0; i < block.size(); ++i) {
    // Each call advances s, so the order matters: byte 0x21 plays code 1, then code 2.
    samples[2 * i] = next_sample(s, uint8_t(block[i] & 0x0F));
    samples[2 * i + 1] = next_sample(s, uint8_t(block[i] >> 4));
  }
}

}  // namespace zafclip
