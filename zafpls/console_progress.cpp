/*
 * Builds the callbacks that print a mux's frame count and running index to one stream.
 */
#include "zafpls/console_progress.h"

#include "console/progress_console.h"

namespace zafpls {

namespace {

constexpr const char* kFramesLine = "frames = %u\n";
constexpr const char* kProgressLine = "%u\r";  // overwrites itself on one line

}  // namespace

Progress console_progress(std::FILE* console) {
  const zaf::ProgressConsole counters(console);
  Progress progress;
  progress.started = [console](uint16_t frame_count) {
    std::fprintf(console, kFramesLine, unsigned(frame_count));
  };
  // Holds its own copy of counters, since the callback is used after this function has returned.
  progress.frame = [counters](unsigned index) {
    std::fprintf(counters.stream(), kProgressLine, index);
    counters.counter_shown();
  };
  return progress;
}

}  // namespace zafpls
