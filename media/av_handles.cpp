#include "media/av_handles.h"

#include <atomic>
#include <cstdint>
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

void tag_packet(AVCodecContext& codec, uint64_t tag) {
  codec.opaque = reinterpret_cast<void*>(static_cast<uintptr_t>(tag));
}

// The first fault of reading a watch heard, and the packets decoders complained of.
struct LibraryErrorWatch::Heard {
  std::mutex mutex;
  std::atomic<bool> seen{false};
  std::string first;
  std::map<uint64_t, std::string> damage;

  void reset() {
    std::lock_guard lock(mutex);
    first.clear();
    damage.clear();
    seen = false;
  }
  void hear(std::string text) {
    std::lock_guard lock(mutex);
    if (!seen && !text.empty()) {
      first = std::move(text);
      seen = true;
    }
  }
  bool heard_of(uint64_t tag) {
    std::lock_guard lock(mutex);
    return damage.contains(tag);
  }
  void damaged(uint64_t tag, std::string text) {
    std::lock_guard lock(mutex);
    damage.emplace(tag, std::move(text));  // the first words on a packet stay
  }
  std::string first_heard() {
    std::lock_guard lock(mutex);
    return first;
  }
  std::map<uint64_t, std::string> damage_heard() {
    std::lock_guard lock(mutex);
    return damage;
  }
};

namespace {

using Heard = LibraryErrorWatch::Heard;

// The libraries may log from their decoding threads: those reach the process's watch.
Heard process_heard;
std::atomic<bool> process_watching{false};
thread_local Heard* thread_heard = nullptr;  // a watch of this thread's own

// The message, without the object's name and the newline.
std::string message_text(int level, const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  char line[1024];
  int prefix = 0;
  av_log_format_line2(nullptr, level, format, copy, line, sizeof line, &prefix);
  va_end(copy);
  std::string text = line;
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

void log_callback(void* object, int level, const char* format, va_list args) {
  Heard* heard = thread_heard != nullptr ? thread_heard : process_watching ? &process_heard : nullptr;
  if (level <= AV_LOG_ERROR && heard != nullptr) {
    const bool codec = object != nullptr && *static_cast<const AVClass* const*>(object) == avcodec_get_class();
    if (!codec) {
      if (!heard->seen) heard->hear(message_text(level, format, args));
    } else if (const void* tag = static_cast<const AVCodecContext*>(object)->opaque; tag != nullptr) {
      const uint64_t packet = reinterpret_cast<uintptr_t>(tag);
      if (!heard->heard_of(packet)) heard->damaged(packet, message_text(level, format, args));
    }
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

bool LibraryErrorWatch::damaged(uint64_t tag) const { return heard().heard_of(tag); }

std::map<uint64_t, std::string> LibraryErrorWatch::damage() const { return heard().damage_heard(); }

}  // namespace media
