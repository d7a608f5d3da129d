// Frame rate from sample rate and block size.
#include <gtest/gtest.h>

#include "formats/kom.h"

namespace {

TEST(FrameRate, RoundsSampleRateOverFrameSamples) {
  struct Case {
    int16_t rate_code, block_size, frame_rate;
  } cases[] = {
      {4, 560, 14},    // 15600 / 1120 = 13.9
      {4, 1040, 8},    // 7.5 rounds up
      {3, 650, 8},     // 10400 / 1300
      {2, 390, 10},    // 7800 / 780
      {4, 520, 15},
      {4, 1, 7800},    // 15600 / 2: more than the header's byte holds
      {4, 16383, 0},   // 15600 / 32766 rounds down
      {3, 16383, 0},
      {0, 560, 0},     // codes 0 and 1 carry no rate
      {1, 560, 0},
      {5, 560, 0},     // nor do codes past the table
      {255, 560, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(zaf::derive_frame_rate(zaf::kom_sample_rate(c.rate_code), c.block_size),
              c.frame_rate)
        << c.rate_code << " " << c.block_size;
}

TEST(FrameRate, BlockSizesWithoutAFrameLengthGiveNoRate) {
  // 0 would divide by zero; from 16384 on, twice the block size no longer fits 16 bits
  // (16384 would wrap to -32768, 32768 and up are negative as read).
  for (int16_t block : {int16_t(0), int16_t(16384), int16_t(20000), int16_t(32767),
                        int16_t(-32768), int16_t(-1)})
    EXPECT_EQ(zaf::derive_frame_rate(15600, block), 0) << block;
}

}  // namespace
