// The frame record reader, over a frame area of records read until one is not whole.
#include <array>

#include "formats/zaf.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::array<uint8_t, zaf::kMaxPayloadBytes> payload;
  const zaf::fuzz::MemoryInput in({data, size});
  uint16_t length = 0;
  while (zaf::read_frame_record(in.get(), payload, length) == zaf::RecordStatus::ok) {
  }
  return 0;
}
