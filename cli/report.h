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
// read_warning_line gives the text of such a line of tool's (false for any other line).
void warning(const char* tool, const std::string& text);
bool read_warning_line(const std::string& line, const char* tool, std::string& text);

// "<tool>: note: <text>": what a tool did in place of what was asked, the run going on as
// asked. read_note_line gives the text of such a line of tool's (false for any other line).
std::string note_line(const char* tool, const std::string& text);
bool read_note_line(const std::string& line, const char* tool, std::string& text);

// Writes note_line and a line break on standard error, after flushing standard output.
void note(const char* tool, const std::string& text);

}  // namespace zaf::cli
