#include "chain/frame_range.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace zaf::chain {

bool pick_frames(const Position& start, const Position& given_end, const Position& length,
                 const CaptureInfo& info, FrameRange& range, std::string& reason) {
  // Frames per second of the capture's own timing, and a margin for decimal times such as
  // 0.1s that have no exact binary value.
  const double per_second = double(info.sample_rate) / (2.0 * info.block_size);
  constexpr double kMargin = 1e-9;
  const long last_frame = info.frames - 1;
  // A time far past the end (any number of digits is a time) counts as the end itself, so
  // that it converts to a whole number at all.
  auto frames_in = [&](double seconds) {
    return std::min(seconds * per_second, double(info.frames));
  };
  long first = 0, last = last_frame;
  if (start.set)
    first = start.is_time ? long(std::floor(frames_in(start.seconds) + kMargin)) : start.frame;
  const Position end = length.set ? end_after(start, first, length, 1 / per_second) : given_end;
  if (end.set)
    last = end.is_time ? long(std::ceil(frames_in(end.seconds) - kMargin)) - 1 : end.frame;
  if (first > last_frame) {
    reason = "--start is past the last frame (" + std::to_string(last_frame) + ")";
    return false;
  }
  last = std::min(last, last_frame);
  if (last < first) {
    reason = no_frame_reason(start, end, 1 / per_second, "--end comes before --start: no frame is left");
    return false;
  }
  range = {int(first), int(last)};
  return true;
}

namespace {

// The grid frame a position names: the first frame due at or after a time.
long first_frame_at(const Position& p, double frame_seconds) {
  constexpr double kMargin = 1e-9;  // for decimal times such as 0.1s, not exact in binary
  return p.is_time ? long(std::ceil(p.seconds / frame_seconds - kMargin)) : p.frame;
}

}  // namespace

bool pick_source_piece(const Position& first_at, const Position& last_at, const Position& length,
                       double duration, double frame_seconds, SourcePiece& piece,
                       std::string& reason) {
  // Frames of the whole source; without a known length, only an end given bounds it.
  const long frames = duration > 0 ? std::max(1L, std::lround(duration / frame_seconds)) : LONG_MAX;
  if (frames == LONG_MAX && !last_at.set && !length.set) {
    reason = "does not say how long it lasts; give --last-frame";
    return false;
  }
  const long first = first_at.set ? first_frame_at(first_at, frame_seconds) : 0;
  const Position end = length.set ? end_after(first_at, first, length, frame_seconds) : last_at;
  long last = !end.set ? frames - 1
              : end.is_time ? first_frame_at(end, frame_seconds) - 1
                            : end.frame;
  if (first > frames - 1) {
    reason = "the piece starts past the last frame (" + std::to_string(frames - 1) + ")";
    return false;
  }
  last = std::min(last, frames - 1);
  if (last < first) {
    reason = no_frame_reason(first_at, end, frame_seconds,
                             "the piece ends before it starts: no frame is left");
    return false;
  }
  piece.start = double(first) * frame_seconds;
  piece.seconds = double(last - first + 1) * frame_seconds;
  return true;
}

std::string no_frame_reason(const Position& start, const Position& end, double frame_seconds,
                            const std::string& end_before) {
  const double from = !start.set ? 0 : start.is_time ? start.seconds : double(start.frame) * frame_seconds;
  if (!end.set || !end.is_time || end.seconds < from) return end_before;
  auto seconds_text = [](double seconds) {
    char text[400];  // room for any double's digits
    std::snprintf(text, sizeof text, "%.2f", seconds);
    return std::string(text);
  };
  return "the piece from " + seconds_text(from) + " s to " + seconds_text(end.seconds) +
         " s holds no frame";
}

}  // namespace zaf::chain
