// Block I/O for the converters' fast paths: large stream buffers, so that frames and blocks
// move in few system calls while the code above still reads and writes them one by one in
// file order; whole-buffer reads and writes for the code that moves large blocks itself; and
// skipping forward over a part of a stream that is not needed.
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

// Moves in forward by bytes: a seek, or for a stream that cannot seek (a pipe) a read
// through. Going past the end is not an error here: the next read finds it.
void skip_forward(std::FILE* in, long bytes);

}  // namespace zaf
