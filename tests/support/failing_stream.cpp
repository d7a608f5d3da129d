/*
 * Builds a stdio stream on fopencookie whose callbacks count writes and fail them as StreamFaults
 * asks. Stdio buffers first, so a counted write is usually a buffer flush, not one fwrite call.
 */
#include "tests/support/failing_stream.h"

#include <cerrno>
#include <unistd.h>

namespace zaftest {

namespace {

struct FailingCookie {
  int fd;
  StreamFaults faults;
  int writes = 0;
};

ssize_t cookie_write(void* cookie, const char* data, size_t size) {
  auto& c = *static_cast<FailingCookie*>(cookie);
  ++c.writes;
  if (c.faults.writes_seen != nullptr) ++*c.faults.writes_seen;
  // With failing_write 2, the second write fails; the third fails too unless writes_recover is
  // set.
  const bool fails = c.faults.failing_write != 0 &&
                     (c.writes == c.faults.failing_write ||
                      (!c.faults.writes_recover && c.writes > c.faults.failing_write));
  if (fails) {
    errno = c.faults.error;
    return -1;
  }
  // Reporting the full size makes stdio take the discarded bytes as written.
  if (c.fd < 0) return ssize_t(size);
  return ::write(c.fd, data, size);
}

int cookie_close(void* cookie) {
  auto* c = static_cast<FailingCookie*>(cookie);
  // Copied out first, because the cookie is deleted before errno is set.
  const bool fails = c->faults.close_fails;
  const int error = c->faults.error;
  if (c->fd >= 0) ::close(c->fd);
  delete c;
  if (fails) {
    errno = error;
    return -1;
  }
  return 0;
}

}  // namespace

std::FILE* open_failing_stream(int fd, StreamFaults faults) {
  cookie_io_functions_t functions{};
  functions.write = cookie_write;
  functions.close = cookie_close;
  return fopencookie(new FailingCookie{fd, faults}, "w", functions);
}

}  // namespace zaftest
