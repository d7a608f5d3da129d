// The toolkit's version, set once in the top CMakeLists.txt (project VERSION), for the
// extra tools' --version.
#pragma once

#include <cstdio>

namespace zaf::cli {

// The version as "MAJOR.MINOR.PATCH".
const char* version();

// Writes "<tool> (zaftools) <version>" and a newline to stream; returns 0 for main to return.
int print_version(std::FILE* stream, const char* tool);

}  // namespace zaf::cli
