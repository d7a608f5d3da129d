/*
 * Builds the two callbacks a conversion reports through. Both outlive the call that makes them, so
 * the name and the counter object are held by value, while the console stream is only borrowed and
 * must stay open as long as they are used.
 */
#include "kom2zaf/console_progress.h"

#include <utility>

#include "console/progress_console.h"
#include "kom2zaf/messages.h"

namespace kom2zaf {

Progress console_progress(std::string output_name, std::FILE* console) {
  const zaf::ProgressConsole counters(console);
  Progress progress;
  progress.summary = [name = std::move(output_name), console](int16_t frame_count,
                                                              int16_t frame_rate) {
    for (int i = 0; i < kSummaryNewlines; ++i) std::fputc('\n', console);
    std::fwrite(name.data(), 1, name.size(), console);
    std::fputc('\n', console);
    std::fprintf(console, kFramesLine, frame_count);
    std::fprintf(console, kRateLine, frame_rate);
  };
  progress.frame = [counters](int16_t index) {
    std::fprintf(counters.stream(), kProgressLine, index);
    counters.counter_shown();
  };
  return progress;
}

}  // namespace kom2zaf
