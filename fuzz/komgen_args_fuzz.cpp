// komgen's command line, and the header of the capture it would write.
#include <string>

#include "fuzz/fuzz_input.h"
#include "komgen/capture.h"
#include "komgen/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zaf::fuzz::CommandInput input = zaf::fuzz::split_command_input({data, size});
  const auto args = zaf::fuzz::argument_pointers(input.arguments);
  komgen::Options options;
  std::string error;
  if (komgen::parse_command_line(args, options, error) && !options.help)
    komgen::write_capture_header(zaf::fuzz::sink(), options.capture);
  return 0;
}
