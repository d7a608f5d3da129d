// Readers for option values written right after the option letter ("-s10", "-V2.5").
#pragma once

#include <cstdint>

namespace zaf {

// Reads a decimal integer the way atoi does on a 16-bit machine: leading blanks and tabs
// skipped, an optional sign, digits up to the first non-digit, 0 when there are none.
// The result wraps modulo 2^16 ("-e32767" + 1 is -32768 later on; "70000" is 4464).
int16_t read_int_value(const char* text);

// Reads a decimal real number the way atof does (leading white space, sign, digits,
// fraction, exponent); text that is not a decimal number ("inf", "nan", "0x2") reads as 0.
double read_real_value(const char* text);

}  // namespace zaf
