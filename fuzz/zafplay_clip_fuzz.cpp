// zafplay's clip check: the header and every frame of a ZAF3, ZAF4 or ZAF5 clip, read and
// decoded, then the summary and the description of a fault.
#include "fuzz/fuzz_input.h"
#include "clip/check.h"
#include "clip/clip_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static zafclip::ClipReader reader;
  reader = zafclip::ClipReader{};
  const zaf::fuzz::MemoryInput in({data, size});
  zafclip::ClipStats stats;
  const zafclip::ClipStatus status = zafclip::check_clip(in.get(), reader, stats);
  if (status == zafclip::ClipStatus::ok)
    zafclip::print_summary(zaf::fuzz::console(), reader.header, stats);
  else
    (void)zafclip::describe(reader, status);
  return 0;
}
