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

void warning(const char* tool, const std::string& text) {
  std::fflush(stdout);
  std::fprintf(stderr, "%s: warning: %s\n", tool, text.c_str());
}

namespace {

constexpr const char* kNoteMark = ": note: ";

}  // namespace

std::string note_line(const char* tool, const std::string& text) {
  return tool + std::string(kNoteMark) + text;
}

bool read_note_line(const std::string& line, const char* tool, std::string& text) {
  const std::string start = note_line(tool, "");
  if (line.rfind(start, 0) != 0) return false;
  text = line.substr(start.size());
  return true;
}

void note(const char* tool, const std::string& text) {
  std::fflush(stdout);
  std::fprintf(stderr, "%s\n", note_line(tool, text).c_str());
}

void fail(const char* tool, const std::string& text) {
  error(tool, text);
  std::exit(1);
}

}  // namespace zaf::cli
