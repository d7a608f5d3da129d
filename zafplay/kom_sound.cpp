/*
 * Decodes sound blocks one 4-bit code at a time, each sample starting from the state the last one
 * left.
 */
#include "kom_sound.h"

namespace zafplay {

namespace {

constexpr int16_t kSampleMin = -128, kSampleMax = 127;
constexpr int kSampleCentre = 128;

uint8_t next_sample(KomSoundState& s, uint8_t code) {
  int t = zaf::decode_nibble(s.decoder, code, s.predictor);
  // The drift comes before the limits: 100 becomes 99 and gives sample 227, while 130 becomes 129
  // and is then held at 127. Zero stays as it is.
  if (t < 0) ++t;  // the centring drift
  else if (t > 0) --t;
  if (t < kSampleMin) t = kSampleMin;
  if (t > kSampleMax) t = kSampleMax;
  s.predictor = int16_t(t);
  return uint8_t(t + kSampleCentre);
}

}  // namespace

void decode_kom_sound(KomSoundState& s, std::span<const uint8_t> block,
                      std::span<uint8_t> samples) {
  for (size_t i = 0; i < block.size(); ++i) {
    samples[2 * i] = next_sample(s, uint8_t(block[i] & 0x0F));
    samples[2 * i + 1] = next_sample(s, uint8_t(block[i] >> 4));
  }
}

}  // namespace zafplay
