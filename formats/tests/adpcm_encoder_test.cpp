// The encoder against the shared nibble decoder with the converter's default conditioning:
// the codes it picks and the nibble order.
#include "formats/adpcm_encoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(AdpcmEncoder, DefaultConditioning) {
  struct Case {
    int16_t value, conditioned;
  };
  const Case cases[] = {{5, 4}, {1, 0}, {0, 0}, {-1, 0}, {-5, -4},
                        {128, 127}, {300, 127}, {-128, -127}, {-129, -128}, {-300, -128}};
  for (const Case& c : cases) EXPECT_EQ(zaf::condition_default(c.value), c.conditioned) << c.value;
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
    zaf::AdpcmEncoder e;
    EXPECT_EQ(zaf::encode_sample(e, c.target), c.code) << c.target;
    EXPECT_EQ(e.predictor, c.predictor) << c.target;
    EXPECT_EQ(e.decoder.step_index, c.step_index) << c.target;
  }
}

TEST(AdpcmEncoder, TwoCodesAByteLowNibbleFirst) {
  // 15 takes code 7 (index 8, step 34); then -15 is nearest by code 14: 15 - 29 = -14,
  // drifted to -13 (code 15 would give -18).
  zaf::AdpcmEncoder e;
  const std::vector<int16_t> targets = {15, -15};
  std::vector<uint8_t> bytes(1);
  zaf::encode_samples(e, targets, bytes);
  EXPECT_EQ(bytes[0], 0xE7);
  EXPECT_EQ(e.predictor, -13);
}

}  // namespace
