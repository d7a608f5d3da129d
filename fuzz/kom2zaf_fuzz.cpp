// kom2zaf's command line and conversion: options, then the capture.
#include "fuzz/fuzz_input.h"
#include "kom2zaf/command_line.h"
#include "kom2zaf/console_progress.h"
#include "kom2zaf/convert.h"

// The fixed name follows the fuzzed arguments, but the capture's bytes come from memory. args
// points into input.arguments, so input must outlive its use.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zaf::fuzz::CommandInput input = zaf::fuzz::split_command_input({data, size});
  const char* const name[] = {"capture"};
  const auto args = zaf::fuzz::argument_pointers(input.arguments, {}, name);
  kom2zaf::Settings settings;
  if (!kom2zaf::parse_command_line(args, settings, zaf::fuzz::console())) return 0;
  // The second console() call rewinds, so progress text overwrites whatever the parser printed.
  const zaf::fuzz::MemoryInput in(input.stream);
  (void)kom2zaf::convert_capture(in.get(), zaf::fuzz::sink(), settings,
                                 kom2zaf::console_progress("capture.ZAF", zaf::fuzz::console()));
  return 0;
}
