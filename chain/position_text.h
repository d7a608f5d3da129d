// A position as zafmake's --start, --end and --duration, kommake's --start, --duration,
// --first-frame and --last-frame, and the page's start and end take it: a time in seconds
// ("1.5s"), a clock time ("[HH:]MM:SS[.ms]": "0:20", "1:02:03.5"), or a bare number, which
// is a frame number or seconds as the program reads it; and the plain decimals they are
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

// What a bare number ("30", "2.5") means: a frame number (zafmake, the page, kommake's
// frame options), up to nine digits; or seconds, a plain decimal (kommake's --start and
// --duration, as its callers write them).
enum class BareNumber { frame, seconds };

// Plain decimal: digits with an optional fraction, nothing else (no sign, exponent or hex).
bool read_plain_decimal(std::string_view text, double& value);

// Reads a bare number (as bare says), "Ts" (seconds, a plain decimal) or a clock time
// "[HH:]MM:SS[.ms]" (hours up to nine digits, minutes and seconds one or two digits up to
// 59, the seconds with an optional fraction). False when it is none of them.
bool read_position(std::string_view text, BareNumber bare, Position& position);

// The forms read_position takes, for a message: "'x' is not " + position_forms(bare).
const char* position_forms(BareNumber bare);

// The end that a length after start gives, on a time line of frames frame_seconds long
// where first is the frame start picks: a frame count N keeps N frames from first (the end
// is frame first + N - 1); a time T ends T after the start's own time (a frame number's
// time is its frame's), as an end at that time would.
Position end_after(const Position& start, long first, const Position& length,
                   double frame_seconds);

// Whether an end comes before a start of the same kind, as a command line can tell before
// it knows its input: a frame number before the start's (the end's frame is kept), a time
// before the start's (an end at a time keeps the frames that start before it, so an end at
// the start's own time comes after it, and leaves what the frame grid leaves there).
bool comes_before(const Position& end, const Position& start);

}  // namespace zaf::chain
