// The page's stand-in for the kernel's file-to-file copy, which Emscripten's C library
// declares but does not have. A caller told ENOSYS copies through its own buffer, as it does
// wherever the kernel cannot copy; in the page every stream is in memory anyway.
#include <unistd.h>

#include <cerrno>

extern "C" ssize_t copy_file_range(int, off_t*, int, off_t*, size_t, unsigned) {
  errno = ENOSYS;
  return -1;
}
