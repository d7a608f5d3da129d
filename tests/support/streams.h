// Temporary streams for tests that call a core's stream functions directly.
#pragma once

#include <cstdio>

#include "tests/support/files.h"

namespace zaftest {

// A temporary stream holding bytes, positioned at its start; the caller closes it.
std::FILE* stream_of(const Bytes& bytes);

// Everything the stream holds, read from its start.
Bytes contents_of(std::FILE* stream);

}  // namespace zaftest
