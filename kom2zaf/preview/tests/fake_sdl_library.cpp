/*
 * A constructor writes the marker during loading, before any symbol is looked up.
 */
#include "kom2zaf/preview/tests/fake_sdl_library.h"

#include <unistd.h>

namespace {

__attribute__((constructor)) void announce() {
  ssize_t written = write(2, previewtest::kFakeSdlLoaded, sizeof previewtest::kFakeSdlLoaded - 1);
  (void)written;
}

}  // namespace
