// The frames of a capture that a start and an end pick, by frame number or by time.
#pragma once

#include <string>

#include "chain/capture_info.h"
#include "chain/position_text.h"

namespace zaf::chain {

struct FrameRange {
  int first = 0, last = 0;  // both kept
  int count() const { return last - first + 1; }
};

// The frames start and end (or start and a length, see end_after) pick. A time counts in
// the capture's own frame time (2 x block size samples at its rate): a start at T keeps the
// frame shown at T, an end at T the last frame that starts before T. An end past the last
// frame stops at the last frame. False with the reason (which names the options --start and
// --end) when none is left.
bool pick_frames(const Position& start, const Position& end, const Position& length,
                 const CaptureInfo& info, FrameRange& range, std::string& reason);

// The piece of a source that a first frame and an end (or a length after the first, see
// end_after) pick on the grid of frames frame_seconds long of a capture of the whole source,
// from its start (frame n due at n x frame seconds; a time names the first frame due at or
// after it), so that frame numbers and times name the frames a capture of the whole source
// would have; duration: the source's length in seconds (0: not known, when only an end
// bounds it). An end at a time keeps the frames that start before it; an end past the last
// frame stops there.
struct SourcePiece {
  double start = 0;    // seconds into the source
  double seconds = 0;  // how long
};
bool pick_source_piece(const Position& first, const Position& last, const Position& length,
                       double duration, double frame_seconds, SourcePiece& piece,
                       std::string& reason);

// Why start and end, on a time line of frames frame_seconds long (frame n at n x frame
// seconds), leave no frame: end_before (the program's own words) when the end comes before
// the start; for an end at a time not before the start, the piece between them is empty
// ("the piece from 0.50 s to 0.51 s holds no frame").
std::string no_frame_reason(const Position& start, const Position& end, double frame_seconds,
                            const std::string& end_before);

}  // namespace zaf::chain
