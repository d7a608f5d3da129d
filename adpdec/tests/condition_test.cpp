// Conditioning: volume with arithmetic shifts, drift and step-down, clamp, predictor.
#include "adpdec/condition.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using adpdec::Conditioning;

TEST(AdpdecCondition, VolumeScaling) {
  struct Case {
    int16_t volume;
    int16_t value, t_without_drift;
  } cases[] = {
      {256, 100, 100},  {256, -100, -100},
      {512, 10, 20},    {512, -7, -14},     // -V2: twice the value
      {128, 3, 1},      {128, -3, -2},      // -V0.5: the shift rounds toward minus infinity
      {128, -1, -1},    {128, 1, 0},
      {271, 100, 100},                      // the low four bits of the volume do nothing
      {15, 1500, 0},    {15, -1500, 0},     // -V0.06: under 16, everything is 0
      {16, -17, -2},
      {320, 1700, 127},   // 1700 x 20 leaves 16 bits: the clamp takes the full product
      {320, -1700, -128},
      {32767, 3600, 127}, {32767, -3600, -128},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(adpdec::condition_value(c.value, Conditioning{c.volume, false, false}),
              c.t_without_drift)
        << c.volume << " " << c.value;
  }
}

TEST(AdpdecCondition, DriftAndStepDown) {
  const int16_t values[] = {5, 1, 0, -1, -5};
  struct Case {
    bool drift, step_down;
    std::vector<int16_t> t;
  } cases[] = {
      {true, false, {4, 0, 0, 0, -4}},
      {false, false, {5, 1, 0, -1, -5}},   // -C
      {false, true, {4, 0, -1, -2, -6}},   // -C -Z
      {true, true, {4, 0, 0, 0, -4}},      // -Z alone changes nothing
  };
  for (const auto& c : cases) {
    std::vector<int16_t> t;
    for (int16_t v : values) t.push_back(adpdec::condition_value(v, {256, c.drift, c.step_down}));
    EXPECT_EQ(t, c.t) << c.drift << c.step_down;
  }
}

TEST(AdpdecCondition, ClampAfterDrift) {
  EXPECT_EQ(adpdec::condition_value(300, {256, true, false}), 127);
  EXPECT_EQ(adpdec::condition_value(128, {256, true, false}), 127);
  EXPECT_EQ(adpdec::condition_value(-129, {256, true, false}), -128);
  EXPECT_EQ(adpdec::condition_value(-128, {256, false, true}), -128);
  EXPECT_EQ(adpdec::condition_value(-300, {256, false, false}), -128);
}

TEST(AdpdecCondition, PredictorOnTheDecoderScale) {
  struct Case {
    int16_t t, volume, predictor;
  } cases[] = {{127, 256, 127}, {100, 512, 50}, {-7, 512, -3}, {127, 512, 63},
               {-2, 128, -4},   {-128, 16, -2048}, {-1, 15, -17}, {0, 1, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(adpdec::predictor_for(c.t, c.volume), c.predictor) << c.t << " " << c.volume;
}

TEST(AdpdecCondition, FeedsTheWrittenValueBack) {
  struct Case {
    Conditioning how;
    std::vector<uint8_t> samples;  // from a run of code 7
    int16_t last_predictor;
  } cases[] = {
      // 16, 15+34, 48+73, 120+157 = 277 written as 255 with predictor 127, then 127+337.
      {{256, true, false}, {143, 176, 248, 255, 255}, 127},
      // -V2: 16 -> t 31 (predictor 15), 15+34 -> 97 (48), 48+73 -> 127 (63), 63+157 -> 127.
      {{512, true, false}, {159, 225, 255, 255}, 63},
      {{15, true, false}, {128, 128, 128}, 0},
  };
  for (const auto& c : cases) {
    adpdec::SampleState state;
    std::vector<uint8_t> samples;
    for (size_t i = 0; i < c.samples.size(); ++i)
      samples.push_back(adpdec::condition_sample(state, c.how, 7));
    EXPECT_EQ(samples, c.samples) << c.how.volume;
    EXPECT_EQ(state.predictor, c.last_predictor) << c.how.volume;
  }
}

TEST(AdpdecCondition, FirstCodesFromSilence) {
  adpdec::SampleState state;
  // code 0 adds 2, code 8 takes 2: 2 -> 1, 1 + 2 -> 2, 2 - 2 = 0 -> 0, 0 - 2 -> -1.
  std::vector<uint8_t> samples;
  for (uint8_t code : {0, 0, 8, 8}) samples.push_back(adpdec::condition_sample(state, {}, code));
  EXPECT_EQ(samples, (std::vector<uint8_t>{129, 130, 128, 127}));
}

}  // namespace
