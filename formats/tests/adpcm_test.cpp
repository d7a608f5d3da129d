// The ADPCM nibble decoder: first steps, the code-7 climb and the index bounds.
#include "formats/adpcm.h"

#include <gtest/gtest.h>

namespace {

// From step 16 code m gives 16 x (m + 1) / 8, so code 3 gives 8; bit 3 only turns the sign, which
// makes 15 the negative of 7.
TEST(Adpcm, FirstCodeUsesStep16) {
  const std::pair<uint8_t, int16_t> cases[] = {{0, 2}, {7, 16}, {8, -2}, {15, -16}, {3, 8}};
  for (auto [code, value] : cases) {
    zaf::AdpcmDecoder d;
    EXPECT_EQ(zaf::decode_nibble(d, code, 0), value) << int(code);
  }
}

// Each code 7 raises the index by 8 until it is held at 48. From there every step adds the same
// 1552: 2893, 4445, 5997.
TEST(Adpcm, CodeSevenRunClimbsToTheTopStep) {
  zaf::AdpcmDecoder d;
  const int16_t values[] = {16, 50, 123, 280, 617, 1341, 2893, 4445, 5997};
  const int16_t indexes[] = {8, 16, 24, 32, 40, 48, 48, 48, 48};
  int16_t prev = 0;
  for (int i = 0; i < 9; ++i) {
    prev = zaf::decode_nibble(d, 7, prev);
    EXPECT_EQ(prev, values[i]) << i;
    EXPECT_EQ(d.step_index, indexes[i]) << i;
  }
}

TEST(Adpcm, IndexStaysWithinBounds) {
  zaf::AdpcmDecoder d;
  int16_t v = 0;
  for (int i = 0; i < 3; ++i) v = zaf::decode_nibble(d, 0, v);
  EXPECT_EQ(v, 6);  // a run of code 0 from the start adds 2 every time
  EXPECT_EQ(d.step_index, 0);

  // 44 + 8 would be 52, past the last step, so the index is held at 48.
  d.step_index = 44;
  zaf::decode_nibble(d, 7, 0);
  EXPECT_EQ(d.step_index, 48);
  zaf::decode_nibble(d, 4, 0);
  EXPECT_EQ(d.step_index, 48);
}

// Codes 5 and 13 differ in the sign bit alone: 100 + 12 and 100 - 12, with the same index
// afterwards.
TEST(Adpcm, SignChangesOnlyTheDifference) {
  zaf::AdpcmDecoder a, b;
  EXPECT_EQ(zaf::decode_nibble(a, 5, 100), 100 + 16 * 6 / 8);
  EXPECT_EQ(zaf::decode_nibble(b, 13, 100), 100 - 16 * 6 / 8);
  EXPECT_EQ(a.step_index, 4);
  EXPECT_EQ(b.step_index, 4);
}

TEST(Adpcm, DifferencesAtTopStep) {
  for (uint8_t m = 0; m < 8; ++m) {
    // A fresh decoder for each code, since decoding moves the index.
    zaf::AdpcmDecoder d;
    d.step_index = 48;
    EXPECT_EQ(zaf::decode_nibble(d, m, 0), 194 * (m + 1));
  }
}

}  // namespace
