// Which span of the source a capture takes: from --start for --duration (or to the end), or
// the piece --first-frame and --last-frame (or --frames, or --duration) pick on the grid of the capture's frames, which
// runs from the source's start at the rate planned for the whole of it (frame n is due at
// n x frame time), so frame numbers and times name the frames a capture of the whole
// source would have.
#pragma once

#include <string>

#include "kommake/capture_maker.h"
#include "media/media_reader.h"

namespace kommake {

struct SourceSpan {
  double start = 0;    // seconds into the source
  double seconds = 0;  // how long
};

// The span settings ask of a source that info describes. False with the reason (naming the
// option at fault) when it holds nothing.
bool source_span(const MakeSettings& settings, const media::MediaInfo& info, SourceSpan& span,
                 std::string& error);

}  // namespace kommake
