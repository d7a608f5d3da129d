/*
 * Works out which seconds of the source are captured. A piece named by frames or times is picked
 * on the frame grid of the whole source's capture; otherwise the start and duration asked for are
 * cut to what the source holds.
 */
#include "kommake/source_span.h"

#include <algorithm>

#include "capture/capture_plan.h"
#include "chain/frame_range.h"
#include "media/time_text.h"

namespace kommake {

namespace {

namespace capture = zaf::capture;

bool piece_span(const MakeSettings& s, const media::MediaInfo& info, SourceSpan& span,
                std::string& error) {
  // The grid of the capture of the whole source, planned as the piece's own capture is.
  capture::CapturePlan whole;
  // A length that is unknown or under a second is planned as 1 s; only the frame time of this plan
  // is used.
  if (!plan_for(s, info.frame_rate, std::max(info.duration, 1.0), whole, error)) return false;
  zaf::chain::SourcePiece piece;
  if (!zaf::chain::pick_source_piece(s.first, s.last, s.length, info.duration, whole.frame_seconds,
                                     piece, error))
    return false;
  span.start = piece.start;
  span.seconds = piece.seconds;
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
    // From 4 s into a 10 s source, rest is 6: asking for 8 s gives 6, and a duration of 0, none
    // asked for, gives 6 too.
    span.seconds = span.seconds > 0 ? std::min(span.seconds, rest) : rest;
  } else if (span.seconds <= 0) {
    error = "does not say how long it lasts; give --duration";
    return false;
  }
  return true;
}

}  // namespace kommake
