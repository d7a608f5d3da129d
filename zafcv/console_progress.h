// zafcv's console text for a conversion: "frames = N" once the header is read, then each
// frame's 1-based number and a carriage return, flushed as it is printed only on a terminal.
#pragma once

#include <cstdio>

#include "zafcv/convert.h"

namespace zafcv {

// Progress callbacks that print to console.
Progress console_progress(std::FILE* console);

}  // namespace zafcv
