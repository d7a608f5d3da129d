#include "report.h"

#include <cstdlib>

namespace zaf::cli {

int usage_error(std::FILE* stream, const char* tool, const std::string& error) {
  std::fprintf(stream, "%s: %s\nTry '%s --help'.\n", tool, error.c_str(), tool);
  return 1;
}

void fail(const char* tool, const std::string& text) {
  std::fflush(stdout);
  std::fprintf(stderr, "%s: %s\n", tool, text.c_str());
  std::exit(1);
}

}  // namespace zaf::cli
