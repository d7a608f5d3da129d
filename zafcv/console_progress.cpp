#include "zafcv/console_progress.h"

#include <array>
#include <charconv>

#include "console/progress_console.h"
#include "zafcv/messages.h"

namespace zafcv {

namespace {

// The progress counter of one frame, as "%d\r" prints it, in one write: a counter goes out
// before every frame.
void show_counter(std::FILE* console, int number) {
  std::array<char, 16> text;
  char* end = std::to_chars(text.data(), text.data() + text.size() - 1, number).ptr;
  *end++ = kProgressCounterEnd;
  std::fwrite(text.data(), 1, size_t(end - text.data()), console);
}

}  // namespace

Progress console_progress(std::FILE* console) {
  const zaf::ProgressConsole counters(console);
  Progress progress;
  progress.started = [console](int16_t frame_count) {
    std::fprintf(console, kFramesLine, frame_count);
  };
  progress.frame = [counters](int number) {
    show_counter(counters.stream(), number);
    counters.counter_shown();
  };
  return progress;
}

}  // namespace zafcv
