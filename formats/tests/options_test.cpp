// The atoi-like option value reader.
#include "formats/options.h"

#include <gtest/gtest.h>

namespace {

// Digits are summed modulo 65536 and then read as signed, so 70000 gives 70000 - 65536 = 4464.
// Leading spaces and tabs are skipped but a newline is not, hence 0.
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
