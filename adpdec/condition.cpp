#include "adpdec/condition.h"

#include "formats/pcm.h"

namespace adpdec {

int16_t condition_value(int16_t value, const Conditioning& how) {
  // value is within +-3600 and volume >> 4 within 2047: the product fits 32 bits.
  int32_t t = (int32_t(value) * (how.volume >> 4)) >> 4;
  if (how.drift) {
    if (t < 0) ++t;
    else if (t > 0) --t;
  } else if (how.step_down) {
    --t;
  }
  if (t < zaf::kPcmValueMin) t = zaf::kPcmValueMin;
  if (t > zaf::kPcmValueMax) t = zaf::kPcmValueMax;
  return int16_t(t);
}

int16_t predictor_for(int16_t t, int16_t volume) {
  // -128 x 256 / 1 = -32768 still fits; from volume 16 up it stays within +-2048.
  return int16_t(int32_t(t) * 256 / volume);
}

uint8_t condition_sample(SampleState& state, const Conditioning& how, uint8_t code) {
  const int16_t value = zaf::decode_nibble(state.decoder, code, state.predictor);
  const int16_t t = condition_value(value, how);
  state.predictor = predictor_for(t, how.volume);
  return uint8_t(t + zaf::kPcmCentre);
}

}  // namespace adpdec
