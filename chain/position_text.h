// A frame position as zafmake's --start/--end and kommake's --first-frame/--last-frame take
// it: a frame number ("30") or a time in seconds ("1.5s"), and the plain decimals it is
// written with.
#pragma once

#include <string_view>

namespace zaf::chain {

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

// Whether an end comes before a start of the same kind, as a command line can tell before
// it knows its input: a frame number before the start's (the end's frame is kept), a time
// before the start's (an end at a time keeps the frames that start before it, so an end at
// the start's own time comes after it, and leaves what the frame grid leaves there).
bool comes_before(const Position& end, const Position& start);

}  // namespace zaf::chain
