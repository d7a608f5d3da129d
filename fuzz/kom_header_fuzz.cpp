// The KOM header reader and the sample rate of whatever rate code it finds.
#include "formats/kom.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const zaf::fuzz::MemoryInput in({data, size});
  zaf::KomHeader header;
  if (zaf::read_kom_header(in.get(), header) == zaf::KomStatus::ok)
    (void)zaf::kom_sample_rate(header.rate_code);
  return 0;
}
