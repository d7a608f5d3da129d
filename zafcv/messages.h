// Every text zafcv shows on its console.
#pragma once

#include <string_view>

#include "console/messages.h"

namespace zafcv {

// The usage text; the fatal message's own newline follows it, so it ends in two empty lines.
constexpr std::string_view kUsageText =
    "zafcv -- ZAF3 to ZAF4 format converter version 2.01 by Quenzi\n"
    "\n"
    " Usage: zafcv [switch] <input name> <output name>\n"
    "\n"
    "   -Mn   mode  (0~2 , default=0)\n"
    "   -Ln   level (1~4 , default=1)\n"
    "\n";

// Fatal messages besides the shared zaf::kInputNotFound, kOutputOpenError, kInputIsOutput
// and kNotZaf3. zafcv's write error has no full stop, unlike zaf::kWriteError.
constexpr std::string_view kWriteError = "file write error";
constexpr std::string_view kHeaderCutShort = "ZAF3 header is cut short.";

// Printed with the frame count once the header is read.
constexpr const char* kFramesLine = "frames = %d\n";
// Printed before each frame after its 1-based number in decimal, so that the counter
// overwrites itself on one line.
constexpr char kProgressCounterEnd = '\r';
// Printed after a run whose input held fewer complete frames than its count.
constexpr const char* kMissingFramesWarning =
    "warning: input holds %d of %d frames; missing frames repeat the last complete one.\n";

}  // namespace zafcv
