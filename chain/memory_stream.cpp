#include "chain/memory_stream.h"

#include <cstdlib>

namespace zaf::chain {

MemoryReader::MemoryReader(std::span<const uint8_t> bytes) {
  // An empty buffer reads as an empty file; fmemopen wants a buffer all the same.
  static char empty[1];
  file_ = bytes.empty() ? fmemopen(empty, 0, "rb")
                        : fmemopen(const_cast<uint8_t*>(bytes.data()), bytes.size(), "rb");
}

MemoryReader::~MemoryReader() {
  if (file_ != nullptr) std::fclose(file_);
}

MemoryWriter::MemoryWriter() : file_(open_memstream(&data_, &size_)) {}

MemoryWriter::~MemoryWriter() {
  if (file_ != nullptr) std::fclose(file_);
  std::free(data_);
}

bool MemoryWriter::take(Bytes& bytes) {
  bytes.clear();
  if (file_ == nullptr) return false;
  const bool failed = std::fflush(file_) != 0 || std::ferror(file_) != 0;
  std::fclose(file_);
  file_ = nullptr;
  if (!failed) bytes.assign(data_, data_ + size_);
  std::free(data_);
  data_ = nullptr;
  size_ = 0;
  return !failed;
}

}  // namespace zaf::chain
