// A frame position as zafmake's --start/--end and kommake's --first-frame/--last-frame take
// it: a frame number ("30") or a time in seconds ("1.5s"), and the plain decimals it is
// written with.
#pragma once

#include <string_view>

namespace zaf::cli {

struct Position {
  bool set = false;
  bool is_time = false;
  long frame = 0;
  double seconds = 0;
};

// Plain decimal: digits with an optional fraction, nothing else (no sign, exponent or hex).
bool read_plain_decimal(std::string_view text, double& value);

// Reads "N" (a frame number, up to nine digits) or "Ts" (seconds, a plain decimal). False
// when it is neither.
bool read_position(std::string_view text, Position& position);

}  // namespace zaf::cli
