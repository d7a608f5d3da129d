// Where a converter's progress counter goes. A counter line has no newline, so on a terminal
// it is flushed as it is printed; in a file or a pipe the same bytes go out with the stream's
// buffer, and a fatal message flushes standard output before it is shown.
#pragma once

#include <cstdio>

namespace zaf {

class ProgressConsole {
 public:
  explicit ProgressConsole(std::FILE* stream);
  std::FILE* stream() const { return stream_; }
  // Call after each counter line.
  void counter_shown() const {
    if (live_) std::fflush(stream_);
  }

 private:
  std::FILE* stream_;
  bool live_;  // a terminal: show each counter at once
};

}  // namespace zaf
