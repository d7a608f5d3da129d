// Readers for option values: the converters', written right after the option letter ("-s10",
// "-V2.5"), and the modern tools', checked against their limits.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zaf {

// Reads a decimal integer the way atoi does on a 16-bit machine: leading blanks and tabs
// skipped, an optional sign, digits up to the first non-digit, 0 when there are none.
// The result wraps modulo 2^16 ("-e32767" + 1 is -32768 later on; "70000" is 4464).
int16_t read_int_value(const char* text);

// Reads a decimal real number the way atof does (leading white space, sign, digits,
// fraction, exponent); text that is not a decimal number ("inf", "nan", "0x2") reads as 0.
double read_real_value(const char* text);

// The modern tools' option values, written as a whole argument ("--gamma=1.5"):

// Whether text is a decimal number as a person writes one: an optional sign, digits, and
// at most one '.' among or after them; no space, exponent, hexadecimal or "inf".
bool is_decimal(const char* text);

// A whole decimal number from low to high, with nothing before the sign or after the
// digits. Otherwise false, with "<shown>: '<text>' is not a number from <low> to <high>"
// in error.
bool read_int(std::string_view shown, const char* text, int low, int high, int& value,
              std::string& error);

// A decimal number (is_decimal) from low to high. Otherwise false, with "<shown>: '<text>'
// is not a number from <low> to <high>" in error, the limits written as "%g" writes them.
bool read_decimal(std::string_view shown, const char* text, double low, double high,
                  double& value, std::string& error);

}  // namespace zaf
