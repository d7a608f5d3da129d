// Opening input files the way the tools expect on any platform.
#pragma once

#include <cstdio>

namespace zaf {

// fopen(name, "rb") that refuses directories: on POSIX they "open" but cannot be read,
// and a tool should report them as it reports a missing file.
std::FILE* open_input_file(const char* name);

// True when name exists and is the very regular file that open_file is open on (same device
// and inode: the same name, another spelling of it, or a link). Checked before an output is
// created, so that creating it cannot empty the input.
bool is_same_file(std::FILE* open_file, const char* name);

}  // namespace zaf
