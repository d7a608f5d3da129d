#include "av_handles.h"

#include <atomic>
#include <cstdio>
#include <mutex>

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

namespace {

// The libraries may log from their decoding threads.
std::mutex log_mutex;
std::atomic<bool> watching{false}, error_seen{false};
std::string first_error;

void log_callback(void* object, int level, const char* format, va_list args) {
  if (level <= AV_LOG_ERROR && watching && !error_seen) {
    va_list copy;
    va_copy(copy, args);
    char line[1024];
    int prefix = 0;
    av_log_format_line2(nullptr, level, format, copy, line, sizeof line, &prefix);
    va_end(copy);
    std::string text = line;
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    std::lock_guard lock(log_mutex);
    if (!error_seen && !text.empty()) {
      first_error = text;
      error_seen = true;
    }
  }
  if (level <= av_log_get_level()) av_log_default_callback(object, level, format, args);
}

}  // namespace

void quiet_library_logs() {
  av_log_set_level(AV_LOG_FATAL);
  av_log_set_callback(log_callback);
}

LibraryErrorWatch::LibraryErrorWatch() {
  std::lock_guard lock(log_mutex);
  first_error.clear();
  error_seen = false;
  watching = true;
}

LibraryErrorWatch::~LibraryErrorWatch() { watching = false; }

bool LibraryErrorWatch::seen() const { return error_seen; }

std::string LibraryErrorWatch::first() const {
  std::lock_guard lock(log_mutex);
  return first_error;
}

}  // namespace media
