#include "chain/memory_stream.h"

#include <cstdlib>
#include <utility>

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

namespace {

// The stream's writes, appended to the writer's bytes.
ssize_t append(void* bytes, const char* data, size_t size) {
  auto& to = *static_cast<Bytes*>(bytes);
  to.insert(to.end(), data, data + size);
  return ssize_t(size);
}

}  // namespace

MemoryWriter::MemoryWriter(size_t expected) {
  bytes_.reserve(expected);
  file_ = fopencookie(&bytes_, "wb", cookie_io_functions_t{nullptr, append, nullptr, nullptr});
}

MemoryWriter::~MemoryWriter() {
  if (file_ != nullptr) std::fclose(file_);
}

bool MemoryWriter::take(Bytes& bytes) {
  bytes.clear();
  if (file_ == nullptr) return false;
  const bool failed = std::fflush(file_) != 0 || std::ferror(file_) != 0;
  std::fclose(file_);
  file_ = nullptr;
  if (!failed) bytes = std::move(bytes_);
  Bytes().swap(bytes_);
  return !failed;
}

}  // namespace zaf::chain
