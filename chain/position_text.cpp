/*
 * Parses the text of a position into a frame number or seconds, and does the small sums on
 * positions that need no capture. read_position chooses the form from the text's shape; clock
 * times are checked field by field, then rebuilt as one decimal for read_plain_decimal, so the
 * time forms share one conversion. end_after and comes_before work on the parsed values.
 */
#include "chain/position_text.h"

#include <cstdlib>
#include <string>

namespace zaf::chain {

namespace {

// Nine digits, at most 999999999, fit in a long even where it has 32 bits.
constexpr std::size_t kMaxFrameDigits = 9;
constexpr std::size_t kMaxHourDigits = 9;
constexpr long kMaxClockField = 59;

bool all_digits(std::string_view t) {
  // Empty text is refused, which is what rejects a missing field such as in "1:" or ":30".
  return !t.empty() && t.find_first_not_of("0123456789") == std::string_view::npos;
}

// "[HH:]MM:SS[.ms]". The seconds are read as one decimal, whole seconds first, so that
// 1:00.1 is the double nearest 60.1, as "60.1s" is.
bool read_clock(std::string_view t, double& seconds) {
  // The caller has found a colon, so there is one here. "1:02:03.5" splits into head "1:02" and
  // seconds "03.5", then hours "1" and minutes "02". With a fourth field the minutes would hold a
  // colon and fail the digit check.
  const std::size_t last_colon = t.rfind(':');
  std::string_view head = t.substr(0, last_colon), sec = t.substr(last_colon + 1);
  std::string_view hours, minutes = head;
  if (const std::size_t colon = head.find(':'); colon != std::string_view::npos) {
    hours = head.substr(0, colon);
    minutes = head.substr(colon + 1);
    if (!all_digits(hours) || hours.size() > kMaxHourDigits) return false;
  }
  const std::string_view whole_sec = sec.substr(0, sec.find('.'));
  // Keeps its dot, ".5", so that it can be put back after the whole seconds; empty when there is
  // none.
  const std::string_view fraction = sec.substr(whole_sec.size());
  for (std::string_view field : {minutes, whole_sec})
    if (!all_digits(field) || field.size() > 2 || std::atol(std::string(field).c_str()) > kMaxClockField)
      return false;
  if (fraction.size() > 1 && !all_digits(fraction.substr(1))) return false;
  // Absent hours are empty text, which atoll reads as 0. "1:02:03.5" gives 3600 + 120 + 3 = 3723,
  // then "3723.5". Nine-digit hours times 3600 still fit in a long long.
  const long long whole = std::atoll(std::string(hours).c_str()) * 3600 +
                          std::atol(std::string(minutes).c_str()) * 60 +
                          std::atol(std::string(whole_sec).c_str());
  return read_plain_decimal(std::to_string(whole) + std::string(fraction), seconds);
}

}  // namespace

bool read_plain_decimal(std::string_view text, double& value) {
  if (text.empty() || text == ".") return false;
  bool dot = false;
  for (char c : text) {
    // A second dot falls through to the digit test and fails. ".5" and "5." pass; value is not
    // touched on failure.
    if (c == '.' && !dot) {
      dot = true;
    } else if (c < '0' || c > '9') {
      return false;
    }
  }
  value = std::strtod(std::string(text).c_str(), nullptr);
  return true;
}

bool read_position(std::string_view t, BareNumber bare, Position& p) {
  p = Position{};
  bool ok = false;
  // Tested before the "s" ending, so "1:30s" is read as a clock time and refused.
  if (t.find(':') != std::string_view::npos) {
    ok = read_clock(t, p.seconds);
    p.is_time = true;
  } else if (!t.empty() && t.back() == 's') {
    ok = read_plain_decimal(t.substr(0, t.size() - 1), p.seconds);
    p.is_time = true;
  } else if (bare == BareNumber::seconds) {
    ok = read_plain_decimal(t, p.seconds);
    p.is_time = true;
  } else if (all_digits(t) && t.size() <= kMaxFrameDigits) {
    p.frame = std::atol(std::string(t).c_str());
    ok = true;
  }
  if (!ok) {
    // Clears is_time, which the branches above set even when the reading fails.
    p = Position{};
    return false;
  }
  p.set = true;
  return true;
}

const char* position_forms(BareNumber bare) {
  return bare == BareNumber::frame ? "a frame number or a time (1.5s, or [HH:]MM:SS[.ms])"
                                   : "a time (seconds, or [HH:]MM:SS[.ms])";
}

Position end_after(const Position& start, long first, const Position& length,
                   double frame_seconds) {
  Position end;
  end.set = true;
  if (!length.is_time) {
    // From first 10, a length of 5 gives 14, so 10 to 14 are kept; a length of 0 gives 9, an end
    // before the first frame.
    end.frame = first + length.frame - 1;
    return end;
  }
  end.is_time = true;
  // Uses the start's own time, not that of the frame it picks: start 1.5 s and length 2 s end at
  // 3.5 s. An unset start counts from 0.
  const double from = !start.set      ? 0
                      : start.is_time ? start.seconds
                                      : double(start.frame) * frame_seconds;
  end.seconds = from + length.seconds;
  return end;
}

bool comes_before(const Position& end, const Position& start) {
  // A frame and a time cannot be compared without the frame length, so false here can also mean
  // that it is not yet known.
  if (!end.set || !start.set || end.is_time != start.is_time) return false;
  return end.is_time ? end.seconds < start.seconds : end.frame < start.frame;
}

}  // namespace zaf::chain
