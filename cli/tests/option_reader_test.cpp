// The shared option reader: each way of writing an option and its value, "--", operands,
// the three mistakes, empty values, and the number reader's range and message.
#include "cli/option_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zaf::cli::EmptyValues;
using zaf::cli::Option;

enum Id { size, level, quiet, width };

constexpr Option kOptions[] = {
    {size, 's', "size", "N"},
    {level, 'l', "level", "N"},
    {quiet, 'q', "quiet"},
    {width, 0, "width", "N"},  // long form only
};

// What the reader made of the arguments: one item per argument ("size=3", "quiet",
// "operand x") and, after a mistake, "error: <text>"; and each option as shown.
struct Read {
  std::vector<std::string> items;
  std::vector<std::string> shown;
};

Read read(std::vector<const char*> args, EmptyValues empty = EmptyValues::allowed) {
  static const char* const kIdNames[] = {"size", "level", "quiet", "width"};
  Read r;
  zaf::cli::OptionReader reader(args, kOptions, empty);
  zaf::cli::Argument a;
  std::string error;
  while (reader.next(a, error)) {
    if (a.option == nullptr) {
      r.items.push_back(std::string("operand ") + a.value);
      continue;
    }
    std::string item = kIdNames[a.option->id];
    if (a.value != nullptr) item += std::string("=") + a.value;
    r.items.push_back(item);
    r.shown.push_back(a.shown);
  }
  if (reader.failed()) r.items.push_back("error: " + error);
  return r;
}

using Items = std::vector<std::string>;

struct Case {
  std::vector<const char*> args;
  Items items;
};

TEST(OptionReader, ValueFormsAndOperands) {
  const Case cases[] = {
      {{}, {}},
      {{"--size=3"}, {"size=3"}},
      {{"--size", "3"}, {"size=3"}},
      {{"-s3"}, {"size=3"}},
      {{"-s", "3"}, {"size=3"}},
      {{"--size=a=b"}, {"size=a=b"}},  // only the first '=' splits
      {{"-s", "-q"}, {"size=-q"}},     // a separate value is taken whatever it looks like
      {{"--width=7", "-q", "--quiet"}, {"width=7", "quiet", "quiet"}},
      {{"x", "-", "y"}, {"operand x", "operand -", "operand y"}},
      {{"-q", "--", "-s3", "--", "--bogus"}, {"quiet", "operand -s3", "operand --", "operand --bogus"}},
      {{"--size=1", "--size=2"}, {"size=1", "size=2"}},  // the tool decides about repeats
  };
  for (const Case& c : cases) {
    const Read r = read(c.args);
    EXPECT_EQ(r.items, c.items) << (c.args.empty() ? "" : c.args[0]);
  }
}

TEST(OptionReader, ShowsTheOptionAsWritten) {
  EXPECT_EQ(read({"--level=2", "-l2", "-l", "2", "--level", "2", "-q"}).shown,
            (Items{"--level", "-l", "-l", "--level", "-q"}));
}

TEST(OptionReader, Mistakes) {
  const Case cases[] = {
      {{"--bogus"}, {"error: unknown option '--bogus'"}},
      {{"--bogus=1"}, {"error: unknown option '--bogus=1'"}},
      {{"-x5"}, {"error: unknown option '-x5'"}},
      {{"--siz=1"}, {"error: unknown option '--siz=1'"}},  // no abbreviations
      {{"---size"}, {"error: unknown option '---size'"}},
      {{"--=1"}, {"error: unknown option '--=1'"}},
      {{"-w3"}, {"error: unknown option '-w3'"}},  // a long-only option has no letter
      {{"a", "--size"}, {"operand a", "error: option '--size' needs a value"}},
      {{"-s"}, {"error: option '-s' needs a value"}},
      {{"--quiet=yes"}, {"error: option '--quiet' takes no value"}},
      {{"--quiet="}, {"error: option '--quiet' takes no value"}},
      {{"-qs"}, {"error: option '-q' takes no value"}},
      {{"-q", "--bogus", "a"}, {"quiet", "error: unknown option '--bogus'"}},  // reading stops
  };
  for (const Case& c : cases) EXPECT_EQ(read(c.args).items, c.items) << c.args.back();
}

TEST(OptionReader, EmptyValues) {
  struct EmptyCase {
    std::vector<const char*> args;
    Items allowed, refused;
  };
  const EmptyCase cases[] = {
      {{"--size="}, {"size="}, {"error: option '--size' needs a value"}},
      {{"--size", ""}, {"size="}, {"error: option '--size' needs a value"}},
      {{"-s", ""}, {"size="}, {"error: option '-s' needs a value"}},
      {{""}, {"operand "}, {"operand "}},  // an empty operand is the tool's to judge
  };
  for (const EmptyCase& c : cases) {
    EXPECT_EQ(read(c.args, EmptyValues::allowed).items, c.allowed) << c.args[0];
    EXPECT_EQ(read(c.args, EmptyValues::refused).items, c.refused) << c.args[0];
  }
}

TEST(ReadInt, RangeAndMessage) {
  struct Case {
    const char* text;
    bool ok;
    int value;
  };
  const Case cases[] = {
      {"1", true, 1},     {"64", true, 64},    {"007", true, 7},  {"+5", true, 5},
      {"0", false, 0},    {"65", false, 0},    {"-1", false, 0},  {"", false, 0},
      {"5x", false, 0},   {"0x10", false, 0},  {"1.5", false, 0}, {"5 ", false, 0},
      {"99999999999999999999", false, 0},  // out of long's range
  };
  for (const Case& c : cases) {
    int value = -99;
    std::string error;
    EXPECT_EQ(zaf::cli::read_int("--columns", c.text, 1, 64, value, error), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
      EXPECT_EQ(error, "");
    } else {
      EXPECT_EQ(value, -99) << c.text;  // left as it was
      EXPECT_EQ(error, std::string("--columns: '") + c.text + "' is not a number from 1 to 64");
    }
  }
}

// Numbers as a person writes them: white space before one, which strtol would skip, is
// refused like white space after it.
TEST(ReadInt, NothingBeforeTheNumber) {
  for (const char* text : {" 5", "\t5", "\n5", " +5"}) {
    int value = -99;
    std::string error;
    EXPECT_FALSE(zaf::cli::read_int("--every", text, 1, 64, value, error)) << text;
    EXPECT_EQ(value, -99) << text;
  }
}

// Decimals within limits, the limits as the message writes them.
TEST(ReadDecimal, WithinItsLimits) {
  const struct {
    const char* text;
    bool ok;
    double value;
  } cases[] = {{"-1", true, -1}, {"0.25", true, 0.25}, {"+1", true, 1}, {"-.5", true, -0.5},
               {"1.01", false, 0}, {"-1.5", false, 0}, {"1e-1", false, 0}, {"", false, 0},
               {"nan", false, 0}, {" 0", false, 0}};
  for (const auto& c : cases) {
    double value = 99;
    std::string error;
    EXPECT_EQ(zaf::cli::read_decimal("--brightness", c.text, -1, 1, value, error), c.ok) << c.text;
    if (c.ok) EXPECT_EQ(value, c.value) << c.text;
    else EXPECT_EQ(error, std::string("--brightness: '") + c.text + "' is not a number from -1 to 1");
  }
  double value = 0;
  std::string error;
  EXPECT_FALSE(zaf::cli::read_decimal("--gamma", "0.05", 0.1, 10, value, error));
  EXPECT_EQ(error, "--gamma: '0.05' is not a number from 0.1 to 10");
}

TEST(IsDecimal, DigitsAndOneDot) {
  for (const char* text : {"5", "12.5", "0.1", ".5", "5.", "+15", "-2", "007"})
    EXPECT_TRUE(zaf::cli::is_decimal(text)) << text;
  for (const char* text : {"", ".", "+", "0x10", "1e2", " 5", "5 ", "1.2.5", "inf", "nan", "1,5", "--5"})
    EXPECT_FALSE(zaf::cli::is_decimal(text)) << text;
}

}  // namespace
