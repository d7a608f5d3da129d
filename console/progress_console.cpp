/*
 * Checks once, at construction, whether the stream is a terminal.
 */
#include "console/progress_console.h"

#include <unistd.h>

namespace zaf {

ProgressConsole::ProgressConsole(std::FILE* stream)
    : stream_(stream), live_(isatty(fileno(stream)) == 1) {}

}  // namespace zaf
