// zafplay's clip check: the header and every frame of a ZAF3, ZAF4 or ZAF5 clip, read and
// decoded, then the summary and the description of a fault.
#include "fuzz/fuzz_input.h"
#include "zafplay/check.h"
#include "zafplay/clip_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static zafplay::ClipReader reader;
  reader = zafplay::ClipReader{};
  const zaf::fuzz::MemoryInput in({data, size});
  zafplay::ClipStats stats;
  const zafplay::ClipStatus status = zafplay::check_clip(in.get(), reader, stats);
  if (status == zafplay::ClipStatus::ok)
    zafplay::print_summary(zaf::fuzz::console(), reader.header, stats);
  else
    (void)zafplay::describe(reader, status);
  return 0;
}
