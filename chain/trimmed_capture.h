// A capture cut down to some of its frames, with the sound blocks of those frames.
#pragma once

#include <cstdio>
#include <string>

#include "chain/capture_info.h"
#include "chain/frame_range.h"

namespace zaf::chain {

// Writes the capture of range alone from the capture in (read from its start), which
// check_capture described as info: a header with the kept count, those frames and their own
// sound blocks. False with the reason.
bool write_trimmed_capture(std::FILE* in, std::FILE* out, const CaptureInfo& info,
                           FrameRange range, std::string& reason);

}  // namespace zaf::chain
