// How the six converters end a run from their mains: one text on the program's own stream
// (some report on standard output, some on standard error), then exit. Standard output goes
// out first, so that a console log shows the lines in the order they were printed; exit
// closes the streams, so whatever was written stays on disk.
#pragma once

#include <cstdio>
#include <string_view>

namespace zaf {

// Shows text and a newline on stream and ends the run with status 1.
[[noreturn]] void fatal(std::FILE* stream, std::string_view text);

// Shows text as it is (a usage text brings its own line ends) on stream and ends the run
// with status 0.
[[noreturn]] void show_usage(std::FILE* stream, std::string_view text);

}  // namespace zaf
