#include "media/av_handles.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <utility>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

namespace media {

std::string av_error_text(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// The first error message a watch heard.
struct LibraryErrorWatch::Heard {
  std::mutex mutex;
  std::atomic<bool> seen{false};
  std::string first;

  void reset() {
    std::lock_guard lock(mutex);
    first.clear();
    seen = false;
  }
  void hear(std::string text) {
    std::lock_guard lock(mutex);
    if (!seen && !text.empty()) {
      first = std::move(text);
      seen = true;
    }
  }
  std::string first_heard() {
    std::lock_guard lock(mutex);
    return first;
  }
};

namespace {

using Heard = LibraryErrorWatch::Heard;

// The libraries may log from their decoding threads: those reach the process's watch.
Heard process_heard;
std::atomic<bool> process_watching{false};
thread_local Heard* thread_heard = nullptr;  // a watch of this thread's own

void log_callback(void* object, int level, const char* format, va_list args) {
  Heard* heard = thread_heard != nullptr ? thread_heard : process_watching ? &process_heard : nullptr;
  if (level <= AV_LOG_ERROR && heard != nullptr && !heard->seen) {
    va_list copy;
    va_copy(copy, args);
    char line[1024];
    int prefix = 0;
    av_log_format_line2(nullptr, level, format, copy, line, sizeof line, &prefix);
    va_end(copy);
    std::string text = line;
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    heard->hear(std::move(text));
  }
  if (level <= av_log_get_level()) av_log_default_callback(object, level, format, args);
}

}  // namespace

void quiet_library_logs() {
  av_log_set_level(AV_LOG_FATAL);
  av_log_set_callback(log_callback);
}

// A watch of a thread has its own record, which only that thread writes: what a watch
// inside it hears stays with the inner one.
LibraryErrorWatch::LibraryErrorWatch(Scope scope)
    : scope_(scope), outer_(thread_heard), own_(scope == Scope::this_thread ? new Heard : nullptr) {
  if (scope == Scope::process) {
    process_heard.reset();
    process_watching = true;
  } else {
    thread_heard = own_.get();
  }
}

LibraryErrorWatch::~LibraryErrorWatch() {
  if (scope_ == Scope::process) process_watching = false;
  else thread_heard = outer_;
}

LibraryErrorWatch::Heard& LibraryErrorWatch::heard() const {
  return scope_ == Scope::process ? process_heard : *own_;
}

bool LibraryErrorWatch::seen() const { return heard().seen; }

std::string LibraryErrorWatch::first() const { return heard().first_heard(); }

}  // namespace media
