// The encoder against the shared nibble decoder with the converter's default conditioning:
// the codes it picks, the nibble order, and how close the decoded melody comes.
#include "komgen/adpcm_encoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "komgen/tune.h"

namespace {

TEST(AdpcmEncoder, DefaultConditioning) {
  struct Case {
    int16_t value, conditioned;
  };
  const Case cases[] = {{5, 4}, {1, 0}, {0, 0}, {-1, 0}, {-5, -4},
                        {128, 127}, {300, 127}, {-128, -127}, {-129, -128}, {-300, -128}};
  for (const Case& c : cases) EXPECT_EQ(komgen::condition_default(c.value), c.conditioned) << c.value;
}

TEST(AdpcmEncoder, PicksTheNearestCodeFromAFreshState) {
  // At the first step (16) code m gives +-2(m + 1), then the drift takes one off.
  struct Case {
    int16_t target;
    uint8_t code;
    int16_t predictor, step_index;
  };
  const Case cases[] = {
      {15, 7, 15, 8},     // +16 -> 15 exactly
      {-15, 15, -15, 8},
      {1, 0, 1, 0},       // +2 -> 1
      {0, 0, 1, 0},       // +2 -> 1 and -2 -> -1 are as near: the lower code wins
      {6, 2, 5, 0},       // +6 -> 5 and +8 -> 7 are as near: the lower code wins
      {100, 7, 15, 8},    // as far as one step reaches
  };
  for (const Case& c : cases) {
    komgen::AdpcmEncoder e;
    EXPECT_EQ(komgen::encode_sample(e, c.target), c.code) << c.target;
    EXPECT_EQ(e.predictor, c.predictor) << c.target;
    EXPECT_EQ(e.decoder.step_index, c.step_index) << c.target;
  }
}

TEST(AdpcmEncoder, TwoCodesAByteLowNibbleFirst) {
  // 15 takes code 7 (index 8, step 34); then -15 is nearest by code 14: 15 - 29 = -14,
  // drifted to -13 (code 15 would give -18).
  komgen::AdpcmEncoder e;
  const std::vector<int16_t> targets = {15, -15};
  std::vector<uint8_t> bytes(1);
  komgen::encode_samples(e, targets, bytes);
  EXPECT_EQ(bytes[0], 0xE7);
  EXPECT_EQ(e.predictor, -13);
}

// Decodes bytes as the converter does by default and returns the SNR against targets.
double decoded_snr_db(const std::vector<uint8_t>& bytes, const std::vector<int16_t>& targets) {
  zaf::AdpcmDecoder decoder;
  int16_t predictor = 0;
  double signal = 0, noise = 0;
  for (size_t i = 0; i < targets.size(); ++i) {
    const uint8_t code = i % 2 == 0 ? (bytes[i / 2] & 0x0F) : (bytes[i / 2] >> 4);
    predictor = komgen::condition_default(zaf::decode_nibble(decoder, code, predictor));
    const double e = predictor - targets[i];
    signal += double(targets[i]) * targets[i];
    noise += e * e;
  }
  return 10.0 * std::log10(signal / noise);
}

// Measured on four seconds of the melody: 29.6 dB at 15600 Hz, 25.6 dB at 10400 Hz and
// 22.5 dB at 7800 Hz. The bounds leave 1.5 dB.
TEST(AdpcmEncoder, MelodyDecodesCloseToTheTune) {
  struct Case {
    int rate;
    double min_snr_db;
  };
  for (const Case& c : {Case{15600, 28.0}, Case{10400, 24.0}, Case{7800, 21.0}}) {
    std::vector<int16_t> targets(size_t(4 * c.rate));
    for (size_t i = 0; i < targets.size(); ++i) targets[i] = komgen::tune_sample(int64_t(i), c.rate);
    std::vector<uint8_t> bytes(targets.size() / 2);
    komgen::AdpcmEncoder e;
    komgen::encode_samples(e, targets, bytes);
    EXPECT_GE(decoded_snr_db(bytes, targets), c.min_snr_db) << c.rate;
  }
}

TEST(Tune, StaysWithinItsPeakAndIsNotSilent) {
  int low = 0, high = 0;
  for (int64_t i = 0; i < 15600 * 3; ++i) {
    const int v = komgen::tune_sample(i, 15600);
    low = std::min(low, v);
    high = std::max(high, v);
  }
  EXPECT_GE(low, -komgen::kTunePeak);
  EXPECT_LE(high, komgen::kTunePeak);
  EXPECT_GT(high - low, komgen::kTunePeak);  // loud enough to hear
}

}  // namespace
