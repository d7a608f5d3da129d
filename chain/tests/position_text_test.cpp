// A start or an end as zafmake, kommake and the page read one: a frame number or a time in
// seconds, written as plain digits.
#include <gtest/gtest.h>

#include "chain/position_text.h"

namespace {

TEST(ChainPositionText, FrameNumbersAndTimes) {
  struct Case {
    const char* text;
    bool ok, is_time;
    long frame;
    double seconds;
  };
  const Case cases[] = {
      {"0", true, false, 0, 0},      {"125", true, false, 125, 0}, {"1.5s", true, true, 0, 1.5},
      {"2s", true, true, 0, 2},      {".5s", true, true, 0, 0.5},  {"1.s", true, true, 0, 1},
      {"999999999", true, false, 999999999, 0},
      {"s", false, false, 0, 0},     {".s", false, false, 0, 0},   {"1.5", false, false, 0, 0},
      {"-3", false, false, 0, 0},    {"1e3s", false, false, 0, 0}, {"", false, false, 0, 0},
      {"12ms", false, false, 0, 0},  {"1.2.3s", false, false, 0, 0}, {" 5", false, false, 0, 0},
      {"1000000000", false, false, 0, 0},
  };
  for (const Case& c : cases) {
    zaf::chain::Position p;
    EXPECT_EQ(zaf::chain::read_position(c.text, p), c.ok) << c.text;
    EXPECT_EQ(p.set, c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(p.is_time, c.is_time) << c.text;
    EXPECT_EQ(p.frame, c.frame) << c.text;
    EXPECT_DOUBLE_EQ(p.seconds, c.seconds) << c.text;
  }
}

}  // namespace
