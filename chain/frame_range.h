// The frames of a capture that a start and an end pick, by frame number or by time.
#pragma once

#include <string>

#include "chain/capture_info.h"
#include "cli/position_text.h"

namespace zaf::chain {

// A start or an end: a frame number, or a time in seconds.
using Position = zaf::cli::Position;

struct FrameRange {
  int first = 0, last = 0;  // both kept
  int count() const { return last - first + 1; }
};

// The frames start and end pick. A time counts in the capture's own frame time (2 x
// block size samples at its rate): a start at T keeps the frame shown at T, an end at T the
// last frame that starts before T. An end past the last frame stops at the last frame.
// False with the reason (which names the options --start and --end) when none is left.
bool pick_frames(const Position& start, const Position& end, const CaptureInfo& info,
                 FrameRange& range, std::string& reason);

}  // namespace zaf::chain
