#include "formats/adpcm.h"

namespace zaf {

int16_t decode_nibble(AdpcmDecoder& decoder, uint8_t code, int16_t previous) {
  const int step = kAdpcmSteps[size_t(decoder.step_index)];  // taken before the index moves
  int difference = step * ((code & kAdpcmMagnitude) + 1) / 8;
  if (code & kAdpcmSignBit) difference = -difference;

  int index = decoder.step_index + kAdpcmIndexAdjust[code & 0x0F];
  if (index < 0) index = 0;
  if (index > kAdpcmMaxStepIndex) index = kAdpcmMaxStepIndex;
  decoder.step_index = int16_t(index);

  return int16_t(previous + difference);  // callers keep predictors within +-2048: no wrap
}

}  // namespace zaf
