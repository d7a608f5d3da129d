// A start, an end or a length as zafmake, kommake and the page read one: a frame number or
// a time, written as plain digits, seconds with "s" or a clock time; a bare number as the
// program reads it.
#include <gtest/gtest.h>

#include "chain/position_text.h"

namespace {

using zaf::chain::BareNumber;
using zaf::chain::Position;

TEST(ChainPositionText, FrameNumbersAndTimes) {
  constexpr BareNumber F = BareNumber::frame, S = BareNumber::seconds;
  struct Case {
    const char* text;
    BareNumber bare;
    bool ok, is_time;
    long frame;
    double seconds;
  };
  const Case cases[] = {
      // A bare number: a frame number, or seconds.
      {"0", F, true, false, 0, 0},         {"125", F, true, false, 125, 0},
      {"999999999", F, true, false, 999999999, 0},
      {"1000000000", F, false, false, 0, 0}, {"1.5", F, false, false, 0, 0},
      {"125", S, true, true, 0, 125},      {"2.5", S, true, true, 0, 2.5},
      {".5", S, true, true, 0, 0.5},       {"1000000000", S, true, true, 0, 1e9},
      {".", S, false, false, 0, 0},
      // Seconds with "s", in either reading.
      {"1.5s", F, true, true, 0, 1.5},     {"2s", F, true, true, 0, 2},
      {".5s", F, true, true, 0, 0.5},      {"1.s", F, true, true, 0, 1},
      {"1.5s", S, true, true, 0, 1.5},
      // [HH:]MM:SS[.ms], in either reading.
      {"0:20", F, true, true, 0, 20},      {"0:20", S, true, true, 0, 20},
      {"01:05", F, true, true, 0, 65},     {"1:5", F, true, true, 0, 65},
      {"59:59.999", S, true, true, 0, 3599.999},
      {"1:02:03", F, true, true, 0, 3723}, {"1:02:03.5", S, true, true, 0, 3723.5},
      {"100:00:00", F, true, true, 0, 360000}, {"0:00:00.", F, true, true, 0, 0},
      {"1:00.1", F, true, true, 0, 60.1},  // the double nearest 60.1, as 60.1s gives
      {"0:60", F, false, false, 0, 0},     {"60:00", F, false, false, 0, 0},
      {"1:60:00", F, false, false, 0, 0},  {"0:123", F, false, false, 0, 0},
      {"1:2:3:4", F, false, false, 0, 0},  {":20", F, false, false, 0, 0},
      {"0:", F, false, false, 0, 0},       {"0::20", F, false, false, 0, 0},
      {"0:20s", F, false, false, 0, 0},    {"0:20.5.1", F, false, false, 0, 0},
      {"0:.5", F, false, false, 0, 0},     {"-0:20", F, false, false, 0, 0},
      {"1234567890:00:00", F, false, false, 0, 0},
      // Neither.
      {"s", F, false, false, 0, 0},        {".s", F, false, false, 0, 0},
      {"-3", F, false, false, 0, 0},       {"-3", S, false, false, 0, 0},
      {"1e3s", F, false, false, 0, 0},     {"1e3", S, false, false, 0, 0},
      {"", F, false, false, 0, 0},         {"", S, false, false, 0, 0},
      {"12ms", F, false, false, 0, 0},     {"1.2.3s", F, false, false, 0, 0},
      {" 5", F, false, false, 0, 0},       {" 5", S, false, false, 0, 0},
      {"0x10", S, false, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + (c.bare == F ? " (frames)" : " (seconds)"));
    Position p;
    EXPECT_EQ(zaf::chain::read_position(c.text, c.bare, p), c.ok);
    EXPECT_EQ(p.set, c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(p.is_time, c.is_time);
    EXPECT_EQ(p.frame, c.frame);
    EXPECT_DOUBLE_EQ(p.seconds, c.seconds);
  }
  Position a, b;
  ASSERT_TRUE(zaf::chain::read_position("1:00.1", F, a) && zaf::chain::read_position("60.1s", F, b));
  EXPECT_EQ(a.seconds, b.seconds);
}

// A length after a start: a frame count from the first frame, a time from the start's own
// time (a frame number's is its frame's).
TEST(ChainPositionText, EndAfterALength) {
  const auto frame = [](long n) { return Position{true, false, n, 0}; };
  const auto time = [](double t) { return Position{true, true, 0, t}; };
  const struct {
    Position start;
    long first;
    Position length, end;
  } cases[] = {
      {frame(5), 5, frame(10), frame(14)},
      {Position{}, 0, frame(1), frame(0)},
      {time(1.01), 15, frame(3), frame(17)},     // from the frame the start picked
      {time(1.01), 15, time(1), time(2.01)},     // from the start itself
      {frame(15), 15, time(1), time(2.5)},       // frame 15 at 0.1 s a frame: 1.5 s
      {Position{}, 0, time(2), time(2)},
  };
  for (const auto& c : cases) {
    const Position end = zaf::chain::end_after(c.start, c.first, c.length, 0.1);
    EXPECT_TRUE(end.set);
    EXPECT_EQ(end.is_time, c.end.is_time);
    EXPECT_EQ(end.frame, c.end.frame);
    EXPECT_DOUBLE_EQ(end.seconds, c.end.seconds);
  }
}

}  // namespace
