#include "kommake/source_span.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "capture/capture_plan.h"
#include "chain/frame_range.h"
#include "media/time_text.h"

namespace kommake {

namespace {

namespace capture = zaf::capture;

// A margin for decimal times such as 0.1s that have no exact binary value.
constexpr double kMargin = 1e-9;

// The grid frame a time position names: the first frame due at or after it.
long first_frame_at(const zaf::chain::Position& p, double frame_seconds) {
  return p.is_time ? long(std::ceil(p.seconds / frame_seconds - kMargin)) : p.frame;
}

bool piece_span(const MakeSettings& s, const media::MediaInfo& info, SourceSpan& span,
                std::string& error) {
  // The grid of the capture of the whole source, planned as the piece's own capture is.
  capture::CapturePlan whole;
  if (!plan_for(s, info.frame_rate, std::max(info.duration, 1.0), whole, error)) return false;
  const double frame_seconds = whole.frame_seconds;
  // Frames of the whole source; without a known length, only an end given bounds it.
  const long frames = info.duration > 0 ? std::max(1L, std::lround(info.duration / frame_seconds)) : LONG_MAX;
  if (frames == LONG_MAX && !s.last.set && !s.length.set) {
    error = "does not say how long it lasts; give --last-frame";
    return false;
  }
  const long first = s.first.set ? first_frame_at(s.first, frame_seconds) : 0;
  const zaf::chain::Position end =
      s.length.set ? zaf::chain::end_after(s.first, first, s.length, frame_seconds) : s.last;
  // An end at a time keeps the frames that start before it.
  long last = !end.set ? frames - 1
              : end.is_time ? first_frame_at(end, frame_seconds) - 1
                            : end.frame;
  if (first > frames - 1) {
    error = "the piece starts past the last frame (" + std::to_string(frames - 1) + ")";
    return false;
  }
  last = std::min(last, frames - 1);
  if (last < first) {
    error = zaf::chain::no_frame_reason(s.first, end, frame_seconds,
                                        "the piece ends before it starts: no frame is left");
    return false;
  }
  span.start = double(first) * frame_seconds;
  span.seconds = double(last - first + 1) * frame_seconds;
  return true;
}

}  // namespace

bool source_span(const MakeSettings& s, const media::MediaInfo& info, SourceSpan& span,
                 std::string& error) {
  if (s.first.set || s.last.set || s.length.set) return piece_span(s, info, span, error);
  span.start = s.start;
  span.seconds = s.duration;
  if (info.duration > 0) {
    if (s.start >= info.duration) {
      error = "--start is at or past its end (it lasts " + media::seconds_text(info.duration) + " s)";
      return false;
    }
    const double rest = info.duration - s.start;
    span.seconds = span.seconds > 0 ? std::min(span.seconds, rest) : rest;
  } else if (span.seconds <= 0) {
    error = "does not say how long it lasts; give --duration";
    return false;
  }
  return true;
}

}  // namespace kommake
