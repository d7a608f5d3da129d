// Everything the muxer says on standard error. Each text ends the run with status 1.
#pragma once

#include "console/messages.h"
#include "zafpls/mux.h"

namespace zafpls {

// The fatal message's own newline follows, so the text ends in three line breaks.
constexpr const char* kUsage =
    "zafpls -- ZAF4 to ZAF5 Converter    by Quenzi\n\n"
    " Usage: zafpls <ZAF4 file> <PCM file> <output file>\n\n";

// Besides these, the shared zaf::kInputNotFound (for the clip), kOutputOpenError and
// kInputIsOutput.
constexpr const char* kSoundNotFound = "PCM file not found.";

// Text for a status other than ok.
const char* message_for(MuxStatus status);

}  // namespace zafpls
