/*
 * Supplies the version text the build compiles in and formats the line a tool prints for it.
 */
#include "cli/version.h"

#ifndef ZAF_VERSION
#error "ZAF_VERSION comes from the build (project VERSION)"
#endif

namespace zaf::cli {

const char* version() { return ZAF_VERSION; }

int print_version(std::FILE* stream, const char* tool) {
  std::fprintf(stream, "%s (zaftools) %s\n", tool, version());
  return 0;
}

}  // namespace zaf::cli
