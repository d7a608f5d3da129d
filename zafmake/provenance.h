// What a finished output was made from, kept with it as an extended attribute
// (user.zafmake.source), so that a rerun knows its own earlier work from any other file
// under the name: the input file (device, inode, size, modification time) and the options
// that shape the bytes. A file system without user attributes keeps none, and a rerun there
// makes everything again (or refuses, without --force).
#pragma once

#include <string>

#include "zafmake/command_line.h"

namespace zafmake {

// The record for input under settings; "" for standard input or a pipe (read once, never
// the same input twice).
std::string provenance(const Settings& settings, const std::string& input);

// Records it on an open output; false where the file system keeps no such attribute.
bool record_provenance(int fd, const std::string& record);

// Whether the file named output carries exactly record.
bool has_provenance(const std::string& output, const std::string& record);

}  // namespace zafmake
