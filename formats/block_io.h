// Block I/O for the converters' fast paths: large stream buffers, so that frames and blocks
// move in few system calls while the code above still reads and writes them one by one in
// file order; whole-buffer reads and writes for the code that moves large blocks itself; and
// a console that flushes its progress counter only on a terminal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

namespace zaf {

// Size of the buffer each converter stream gets; a few of them keep a run within 2-3 MB.
constexpr size_t kStreamBufferBytes = 64 * 1024;
// Streams that can get one: the most files a converter has open at once.
constexpr int kBufferedStreams = 4;

// Gives a stream that has seen no I/O yet one of the large buffers. The buffers are static,
// so they outlive the streams that exit() flushes and closes. When all are taken the stream
// keeps its own buffer: only the number of system calls changes, never the bytes.
void use_large_buffer(std::FILE* stream);

// Reads up to buffer.size() bytes. Fewer come only at the end of the input; a read error
// ends the input as the end of the file would.
size_t read_chunk(std::FILE* in, std::span<uint8_t> buffer);

// Writes all of bytes; false when a write fails.
bool write_all(std::FILE* out, std::span<const uint8_t> bytes);

// Where the progress counter goes. A counter line has no newline, so on a terminal it is
// flushed as it is printed; in a file or a pipe the same bytes go out with the stream's
// buffer, and a fatal message flushes standard output before it is shown.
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
