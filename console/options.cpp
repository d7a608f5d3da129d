/*
 * Turns option text into numbers in two ways. read_int_value and read_real_value return a number
 * for any text and report no error, while read_int and read_decimal take only a complete number
 * within limits, and otherwise fill error and leave value as it was.
 */
#include "console/options.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace zaf {

int16_t read_int_value(const char* text) {
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = (*p++ == '-');
  uint16_t value = 0;  // unsigned, so that overflow wraps instead of being undefined
  for (; *p >= '0' && *p <= '9'; ++p) value = uint16_t(value * 10u + unsigned(*p - '0'));
  // Negation also wraps: "-32768" gives 65536 - 32768 = 32768, which the cast turns into -32768.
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
  // p only looks ahead; strtod below starts again from text and reads the sign itself.
  if (*p == '+' || *p == '-') ++p;
  // ".5" passes, a lone "." does not.
  if (!is_digit(p[0]) && !(p[0] == '.' && is_digit(p[1]))) return 0.0;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) return 0.0;
  return std::strtod(text, nullptr);
}

bool is_decimal(const char* text) {
  // The sum of the two tests is 0 or 1, so at most one sign is skipped.
  const char* at = text + (*text == '+' || *text == '-');
  bool digits = false, dot = false;
  for (; *at != '\0'; ++at) {
    if (*at >= '0' && *at <= '9') {
      digits = true;
    } else if (*at == '.' && !dot) {
      dot = true;
    } else {
      return false;
    }
  }
  return digits;
}

bool read_int(std::string_view shown, const char* text, int low, int high, int& value,
              std::string& error) {
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text, &end, 10);
  // strtol itself would skip white space before the number.
  const bool starts_well = *text == '+' || *text == '-' || (*text >= '0' && *text <= '9');
  // A lone "+" passes starts_well but converts nothing, so end stays on the sign and it is
  // refused. errno catches numbers too large for a long.
  if (!starts_well || *end != '\0' || errno != 0 || v < low || v > high) {
    error = std::string(shown) + ": '" + text + "' is not a number from " + std::to_string(low) +
            " to " + std::to_string(high);
    return false;
  }
  value = int(v);
  return true;
}

bool read_decimal(std::string_view shown, const char* text, double low, double high,
                  double& value, std::string& error) {
  const bool decimal = is_decimal(text);
  const double v = decimal ? std::strtod(text, nullptr) : 0;
  if (!decimal || !(v >= low && v <= high)) {
    char limits[64];
    std::snprintf(limits, sizeof limits, "%g to %g", low, high);
    error = std::string(shown) + ": '" + text + "' is not a number from " + limits;
    return false;
  }
  value = v;
  return true;
}

}  // namespace zaf
