// adpthin's command line and decoder in the build's write loop (ADPTHIN_THINNING): option
// letters (each given a '-' here, so none reads as a file name), then the ADPCM stream,
// read from a named file as the program reads it.
#include <cstdio>

#include "adpthin/command_line.h"
#include "adpthin/decode.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const zaf::fuzz::DecoderCommand command = zaf::fuzz::decoder_command({data, size});
  adpthin::Settings settings;
  adpthin::Files open;
  if (adpthin::read_arguments(command.args, settings, open) == adpthin::ArgumentsStatus::ok)
    (void)adpthin::decode_stream(open.source, open.dest, settings,
                                 ADPTHIN_THINNING ? adpthin::Variant::thinning
                                                  : adpthin::Variant::plain);
  if (open.source) std::fclose(open.source);
  if (open.dest) std::fclose(open.dest);
  return 0;
}
