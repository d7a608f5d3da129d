/*
 * Opens a file for binary reading, then closes it and returns null if it is a directory.
 */
#include "files.h"

#include <sys/stat.h>

namespace zaf {

std::FILE* open_input_file(const char* name) {
  std::FILE* f = std::fopen(name, "rb");
  if (f == nullptr) return nullptr;
  struct stat st {};
  if (fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
    std::fclose(f);
    return nullptr;
  }
  return f;
}

}  // namespace zaf
