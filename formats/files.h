// Opening input files the way the tools expect on any platform.
#pragma once

#include <cstdio>

namespace zaf {

// fopen(name, "rb") that refuses directories: on POSIX they "open" but cannot be read,
// and a tool should report them as it reports a missing file.
std::FILE* open_input_file(const char* name);

}  // namespace zaf
