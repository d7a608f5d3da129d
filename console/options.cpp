#include "console/options.h"

#include <cctype>
#include <cstdlib>

namespace zaf {

int16_t read_int_value(const char* text) {
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = (*p++ == '-');
  uint16_t value = 0;  // unsigned, so that overflow wraps instead of being undefined
  for (; *p >= '0' && *p <= '9'; ++p) value = uint16_t(value * 10u + unsigned(*p - '0'));
  if (negative) value = uint16_t(0u - value);
  return int16_t(value);
}

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

double read_real_value(const char* text) {
  // strtod also takes "inf", "nan" and hexadecimal ("0x1p3"): here they are no number (0),
  // or the 0 before the x.
  const char* p = text;
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  if (*p == '+' || *p == '-') ++p;
  if (!is_digit(p[0]) && !(p[0] == '.' && is_digit(p[1]))) return 0.0;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) return 0.0;
  return std::strtod(text, nullptr);
}

}  // namespace zaf
