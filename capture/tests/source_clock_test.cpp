#include "capture/source_clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zaf::capture {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(SourceClock, TakesTheRateAndTheLengthAsKommakeDoes) {
  struct Case {
    const char* what;
    StatedTiming stated;
    double rate, seconds;
  } cases[] = {
      {"the average rate and the duration", {30, 60, 10, 0, 0}, 30, 10},
      {"the base rate without an average", {0, 24, 2, 0, 0}, 24, 2},
      {"no rate at all", {0, 0, 3, 0, 0}, 0, 3},
      // A file cut short states fewer seconds than its frames last: the longer one is meant.
      {"frames beyond the duration", {25, 25, 2, 100, 0}, 25, 4},
      {"frames within the duration", {25, 25, 8, 100, 0}, 25, 8},
      {"frames without a rate count for nothing", {0, 0, 2, 100, 0}, 0, 2},
      // A length the container does not state comes from the packets.
      {"an infinite duration", {12, 0, kInf, 0, 6.5}, 12, 6.5},
      {"no duration", {12, 0, 0, 0, 6.5}, 12, 6.5},
      {"a stated duration before the packets' end", {12, 0, 5, 0, 6.5}, 12, 5},
      {"nothing stated", {std::nan(""), -1, std::nan(""), -5, kInf}, 0, 0},
  };
  for (const Case& c : cases) {
    const SourceClock clock = source_clock(c.stated);
    EXPECT_DOUBLE_EQ(clock.frame_rate, c.rate) << c.what;
    EXPECT_DOUBLE_EQ(clock.seconds, c.seconds) << c.what;
  }
}

}  // namespace
}  // namespace zaf::capture
