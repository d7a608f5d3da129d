#include "options.h"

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

double read_real_value(const char* text) { return std::strtod(text, nullptr); }

}  // namespace zaf
