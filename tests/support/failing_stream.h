// A stream whose writes or close fail on cue, for testing what a writer does when the disk
// fails, without a full file system to mount. Bytes that are written go on to a file
// descriptor (-1: nowhere) and are counted.
#pragma once

#include <cstddef>
#include <cstdio>

namespace zaftest {

struct StreamFaults {
  int failing_write = 0;      // the n-th write to the descriptor fails (1 = the first; 0: none)
  bool writes_recover = true; // after the failing write, later ones succeed (a passing fault)
  bool close_fails = false;   // fclose reports a failure (the descriptor is closed all the same)
  int error = 5;              // errno of a failure (EIO)
  int* writes_seen = nullptr; // where given, counts the writes asked of the descriptor
};

// Opens a write stream over fd with the given faults; the stream owns fd and closes it.
std::FILE* open_failing_stream(int fd, StreamFaults faults);

}  // namespace zaftest
