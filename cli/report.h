// How the extra tools report: "<tool>: <text>" on standard error, exit status 1, and for a
// command-line mistake a hint to read the help.
#pragma once

#include <cstdio>
#include <string>

namespace zaf::cli {

// Writes "<tool>: <error>" and "Try '<tool> --help'." as two lines to stream; returns the
// exit status 1 for main to return.
int usage_error(std::FILE* stream, const char* tool, const std::string& error);

// Writes "<tool>: <text>" on standard error and exits with status 1. Standard output is
// flushed first, so the report comes after whatever was printed before it.
[[noreturn]] void fail(const char* tool, const std::string& text);

// Writes "<tool>: <text>" on standard error, after flushing standard output; the run goes on
// (one input of a batch failed, say).
void error(const char* tool, const std::string& text);

// Writes "<tool>: warning: <text>" on standard error, after flushing standard output.
void warning(const char* tool, const std::string& text);

}  // namespace zaf::cli
