// kom2zaf's console text for a conversion: the summary (fifteen newlines, the output name,
// the count and the frame rate) and an "N\r" counter before each frame index, flushed as it
// is printed only on a terminal.
#pragma once

#include <cstdio>
#include <string>

#include "kom2zaf/convert.h"

namespace kom2zaf {

// Progress callbacks that print to console; output_name is the name the summary shows.
Progress console_progress(std::string output_name, std::FILE* console);

}  // namespace kom2zaf
