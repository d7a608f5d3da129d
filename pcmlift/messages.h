// Every text pcmlift shows. All go to standard error and end the run with status 1, with
// the fatal message's own newline after them.
#pragma once

#include "console/messages.h"

namespace pcmlift {

// The banner ends in two newlines; with the fatal message's own, three.
constexpr const char* kUsage = "pcmlift -- PCM pick up from KOM3  by Quenzi.\n\n";

// Besides the shared zaf::kFileNotFound, kOutputOpenError, kInputIsOutput, kNotKom3,
// kKomHeaderCutShort and kWriteError.
constexpr const char* kInputError = "Input file error.";

}  // namespace pcmlift
