#include "console/files.h"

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

bool is_same_file(std::FILE* open_file, const char* name) {
  struct stat open_st {}, named_st {};
  // Only a regular file loses its contents when opened for writing; devices do not.
  if (fstat(fileno(open_file), &open_st) != 0 || !S_ISREG(open_st.st_mode)) return false;
  if (stat(name, &named_st) != 0) return false;  // not there yet: it cannot be the input
  return open_st.st_dev == named_st.st_dev && open_st.st_ino == named_st.st_ino;
}

}  // namespace zaf
