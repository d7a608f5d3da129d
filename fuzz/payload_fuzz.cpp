// The payload decoder: the input is one payload, decoded against a black frame and then
// against the frame it gave.
#include <array>

#include "formats/payload.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::array<uint8_t, zaf::kGreyFrameBytes> previous{}, frame{};
  if (zaf::decode_payload({data, size}, previous, frame) == zaf::PayloadStatus::ok)
    (void)zaf::decode_payload({data, size}, frame, previous);
  return 0;
}
