// zafpls's console text for a mux: "frames = N" once the clip header is read, then each
// frame unit's 0-based index and a carriage return, flushed as it is printed only on a
// terminal.
#pragma once

#include <cstdio>

#include "zafpls/mux.h"

namespace zafpls {

// Progress callbacks that print to console.
Progress console_progress(std::FILE* console);

}  // namespace zafpls
