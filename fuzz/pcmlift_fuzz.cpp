// pcmlift's sound copy out of a capture.
#include "fuzz/fuzz_input.h"
#include "pcmlift/lift.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const zaf::fuzz::MemoryInput in({data, size});
  (void)pcmlift::lift_sound(in.get(), zaf::fuzz::sink(), zaf::fuzz::console());
  return 0;
}
