// Every text adpthin shows, all on standard output, in Shift_JIS where Japanese.
#pragma once

#include "console/messages.h"

namespace adpthin {

// Shown with status 0, by both builds alike.
constexpr const char* kUsage = "usage : adpthin <source file> <dest file>\n\n";

// The fatal messages, each followed by a newline with status 1, are shared with adpdec:
// zaf::sound_args_message for the command line, and zaf::kWriteError.

}  // namespace adpthin
