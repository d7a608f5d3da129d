// JSON strings from any bytes: UTF-8 kept, Shift_JIS converted, the rest replaced, so that
// the document is valid whatever a file name holds.
#include "cli/json_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(JsonText, AnyBytesGiveAValidString) {
  struct Case {
    std::string text, json;
  };
  const Case cases[] = {
      {"take.kom", "\"take.kom\""},
      {"a \"b\" \\c", "\"a \\\"b\\\" \\\\c\""},
      {"line\nbreak\t\x01\x7f", "\"line\\u000abreak\\u0009\\u0001\x7f\""},
      {"\xc3\xa9t\xc3\xa9 \xe3\x81\x82 \xf0\x9f\x8e\xac", "\"\xc3\xa9t\xc3\xa9 \xe3\x81\x82 \xf0\x9f\x8e\xac\""},
      {"\x82\xa0.kom", "\"\xe3\x81\x82.kom\""},  // Shift_JIS
      // Not UTF-8, though each has the shape of it: overlong, a surrogate, above U+10FFFF,
      // cut short. Neither are they Shift_JIS, so each byte above 0x7F is replaced.
      {"\xc0\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\""},
      {"\xed\xa0\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},
      {"\xf4\x90\x80\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},
      {"x\xe3", "\"x\xef\xbf\xbd\""},
  };
  for (const Case& c : cases) EXPECT_EQ(zaf::cli::json_string(c.text), c.json) << c.text;
}

TEST(JsonText, WellFormedUtf8) {
  for (const char* good : {"", "abc", "\xc2\x80", "\xdf\xbf", "\xe0\xa0\x80", "\xed\x9f\xbf",
                           "\xee\x80\x80", "\xf0\x90\x80\x80", "\xf4\x8f\xbf\xbf"})
    EXPECT_TRUE(zaf::cli::is_utf8(good)) << good;
  for (const char* bad : {"\x80", "\xc1\xbf", "\xc2", "\xe0\x9f\xbf", "\xed\xa0\x80",
                          "\xf0\x8f\xbf\xbf", "\xf4\x90\x80\x80", "\xf5\x80\x80\x80", "\xff",
                          "\xe3\x81\x41"})
    EXPECT_FALSE(zaf::cli::is_utf8(bad)) << bad;
}

}  // namespace
