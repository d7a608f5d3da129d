// The ZAF3/ZAF4 header reader, for each magic it is asked to look for, and the ZAF5 one.
#include "formats/zaf.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const std::string_view magic : {zaf::kZaf3Magic, zaf::kZaf4Magic}) {
    const zaf::fuzz::MemoryInput in({data, size});
    zaf::ZafHeader header;
    (void)zaf::read_zaf_header(in.get(), magic, header);
  }
  const zaf::fuzz::MemoryInput in({data, size});
  zaf::Zaf5Header header;
  (void)zaf::read_zaf5_header(in.get(), header);
  return 0;
}
