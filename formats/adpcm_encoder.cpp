/*
 * Finds each code by trial: decoder and conditioning run on a copy of the state for each
 * candidate, and the copy with the nearest result becomes the new state.
 */
#include "formats/adpcm_encoder.h"

#include <algorithm>
#include <cstdlib>

#include "formats/pcm.h"

namespace zaf {

namespace {

constexpr int kCodes = 16;

}  // namespace

int16_t condition_default(int16_t value) {
  int t = value;
  // The step toward 0 comes before the limits: 200 becomes 199 and then 127, while 0 stays.
  if (t < 0) ++t;
  else if (t > 0) --t;
  return int16_t(std::clamp(t, int(kPcmValueMin), int(kPcmValueMax)));
}

uint8_t encode_sample(AdpcmEncoder& encoder, int16_t target) {
  uint8_t best_code = 0;
  int best_error = 0;
  AdpcmEncoder best = encoder;
  for (int code = 0; code < kCodes; ++code) {
    // decode_nibble moves the step index, so each code needs a fresh copy.
    AdpcmEncoder trial = encoder;
    trial.predictor = condition_default(
        decode_nibble(trial.decoder, uint8_t(code), encoder.predictor));
    const int error = std::abs(trial.predictor - target);
    if (code == 0 || error < best_error) {
      best_code = uint8_t(code);
      best_error = error;
      best = trial;
    }
  }
  encoder = best;
  return best_code;
}

void encode_samples(AdpcmEncoder& encoder, std::span<const int16_t> targets,
                    std::span<uint8_t> bytes) {
  // targets must hold at least two values for each byte. Codes 3 and 10 make the byte 3 | 160 =
  // 163.
  for (size_t i = 0; i < bytes.size(); ++i) {
    const uint8_t first = encode_sample(encoder, targets[2 * i]);
    const uint8_t second = encode_sample(encoder, targets[2 * i + 1]);
    bytes[i] = uint8_t(first | (second << 4));
  }
}

}  // namespace zaf
