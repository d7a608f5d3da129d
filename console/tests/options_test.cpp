// The atoi-like option value reader.
#include "console/options.h"

#include <gtest/gtest.h>

namespace {

// Values past 16 bits keep their low 16 bits: 32768 becomes -32768, and 70000 becomes 70000 -
// 65536 = 4464. Reading stops at the first character that does not fit, so "12 3" gives 12, and a
// text with no leading number gives 0.
TEST(Options, ReadsLikeAtoiAndWrapsAt16Bits) {
  struct Case {
    const char* text;
    int16_t value;
  } cases[] = {
      {"10", 10},      {"", 0},         {"x5", 0},        {"  \t-7z", -7},  {"+42", 42},
      {"32767", 32767}, {"32768", -32768}, {"65536", 0},    {"70000", 4464}, {"-", 0},
      {"\n5", 0},      {"12 3", 12},    {"-32768", -32768},
  };
  for (const Case& c : cases) EXPECT_EQ(zaf::read_int_value(c.text), c.value) << c.text;
}

}  // namespace

namespace {

TEST(Options, RealValuesReadLikeAtof) {
  EXPECT_DOUBLE_EQ(zaf::read_real_value("15.6"), 15.6);
  EXPECT_DOUBLE_EQ(zaf::read_real_value("2.5x"), 2.5);
  EXPECT_DOUBLE_EQ(zaf::read_real_value(" -0.5"), -0.5);
  EXPECT_DOUBLE_EQ(zaf::read_real_value("abc"), 0.0);
  EXPECT_DOUBLE_EQ(zaf::read_real_value(""), 0.0);
  EXPECT_DOUBLE_EQ(zaf::read_real_value("1e1"), 10.0);
  EXPECT_DOUBLE_EQ(zaf::read_real_value(".5"), 0.5);
  // The C library's atof would take infinities, NaNs and hexadecimal; here they have to read as 0,
  // as does a dot without digits.
  for (const char* not_decimal : {"inf", "-nan", "0x2", "  0X1p3", "."})
    EXPECT_DOUBLE_EQ(zaf::read_real_value(not_decimal), 0.0) << not_decimal;
}

}  // namespace
