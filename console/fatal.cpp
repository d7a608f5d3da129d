/*
 * Both endings share show(), which empties standard output before writing. std::exit then runs
 * without destroying the caller's local objects, so their destructors must not matter.
 */
#include "console/fatal.h"

#include <cstdlib>

#include "console/console_text.h"

namespace zaf {

namespace {

void show(std::FILE* stream, std::string_view text) {
  std::fflush(stdout);
  write_console_text(stream, text);
}

}  // namespace

void fatal(std::FILE* stream, std::string_view text) {
  show(stream, text);
  std::fputc('\n', stream);
  std::exit(1);
}

void show_usage(std::FILE* stream, std::string_view text) {
  show(stream, text);
  std::exit(0);
}

}  // namespace zaf
