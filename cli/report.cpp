/*
 * Builds the tools' report lines and takes notes and warnings apart again. Writer and reader share
 * one mark constant per kind, so what one prints the other recognises. No state is kept between
 * calls.
 */
#include "cli/report.h"

#include <cstdlib>

namespace zaf::cli {

int usage_error(std::FILE* stream, const char* tool, const std::string& error) {
  std::fprintf(stream, "%s: %s\nTry '%s --help'.\n", tool, error.c_str(), tool);
  return 1;
}

void error(const char* tool, const std::string& text) {
  std::fflush(stdout);
  std::fprintf(stderr, "%s: %s\n", tool, text.c_str());
}

namespace {

constexpr const char* kNoteMark = ": note: ";
constexpr const char* kWarningMark = ": warning: ";

// The text of line when it begins with tool and mark.
bool read_marked_line(const std::string& line, const char* tool, const char* mark, std::string& text) {
  // One operand must be a std::string, since two char pointers cannot be added.
  const std::string start = tool + std::string(mark);
  // rfind from position 0 can match only at the very start, so a mark further along doesn't count;
  // on false, text keeps its old value.
  if (line.rfind(start, 0) != 0) return false;
  text = line.substr(start.size());
  return true;
}

}  // namespace

void warning(const char* tool, const std::string& text) {
  std::fflush(stdout);
  std::fprintf(stderr, "%s%s%s\n", tool, kWarningMark, text.c_str());
}

bool read_warning_line(const std::string& line, const char* tool, std::string& text) {
  return read_marked_line(line, tool, kWarningMark, text);
}

std::string note_line(const char* tool, const std::string& text) {
  return tool + std::string(kNoteMark) + text;
}

bool read_note_line(const std::string& line, const char* tool, std::string& text) {
  return read_marked_line(line, tool, kNoteMark, text);
}

void note(const char* tool, const std::string& text) {
  std::fflush(stdout);
  std::fprintf(stderr, "%s\n", note_line(tool, text).c_str());
}

void fail(const char* tool, const std::string& text) {
  error(tool, text);
  // exit skips the destructors of the callers' local objects.
  std::exit(1);
}

}  // namespace zaf::cli
