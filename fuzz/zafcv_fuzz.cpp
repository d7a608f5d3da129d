// zafcv's command line and conversion in every filter mode and level: options, then the
// ZAF3 clip.
#include "fuzz/fuzz_input.h"
#include "zafcv/command_line.h"
#include "zafcv/console_progress.h"
#include "zafcv/convert.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zaf::fuzz::CommandInput input = zaf::fuzz::split_command_input({data, size});
  const char* const names[] = {"in", "out"};
  const auto args = zaf::fuzz::argument_pointers(input.arguments, {}, names);
  zafcv::Settings settings;
  if (!zafcv::parse_command_line(args, settings)) return 0;
  const zaf::fuzz::MemoryInput in(input.stream);
  (void)zafcv::convert_clip(in.get(), zaf::fuzz::sink(), settings.mode, settings.level,
                            zafcv::console_progress(zaf::fuzz::console()));
  return 0;
}
