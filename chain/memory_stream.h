// C streams over bytes in memory, for running the converters' cores without files: a read
// stream over bytes the caller keeps (fmemopen), and a write stream that collects what is
// written straight into a byte vector, handed over without a copy. Both close on
// destruction.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

namespace zaf::chain {

using Bytes = std::vector<uint8_t>;

class MemoryReader {
 public:
  // bytes must outlive the reader. get() is null when the stream cannot be opened.
  explicit MemoryReader(std::span<const uint8_t> bytes);
  ~MemoryReader();
  MemoryReader(const MemoryReader&) = delete;
  MemoryReader& operator=(const MemoryReader&) = delete;
  std::FILE* get() const { return file_; }

 private:
  std::FILE* file_ = nullptr;
};

class MemoryWriter {
 public:
  // get() is null when the stream cannot be opened. expected: the bytes it will likely
  // take, held from the start, so that a large file is not moved as it grows.
  explicit MemoryWriter(size_t expected = 0);
  ~MemoryWriter();
  MemoryWriter(const MemoryWriter&) = delete;
  MemoryWriter& operator=(const MemoryWriter&) = delete;
  std::FILE* get() const { return file_; }
  // Closes the stream and moves what was written into bytes; false (bytes left empty) when
  // a write failed.
  bool take(Bytes& bytes);

 private:
  std::FILE* file_ = nullptr;
  Bytes bytes_;
};

}  // namespace zaf::chain
