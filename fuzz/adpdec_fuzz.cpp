// adpdec's command line and decoder: option letters with their values (each given a '-'
// here, so none reads as a file name), then the ADPCM stream, read from a named file as
// the program reads it.
#include <cstdio>

#include "adpdec/command_line.h"
#include "adpdec/convert.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const zaf::fuzz::DecoderCommand command = zaf::fuzz::decoder_command({data, size});
  adpdec::Settings settings;
  adpdec::Files open;
  int32_t rate_step = 0;
  if (adpdec::read_arguments(command.args, settings, open) == adpdec::ArgumentsStatus::ok &&
      adpdec::check_settings(settings, rate_step) == adpdec::SettingsStatus::ok) {
    (void)adpdec::convert_stream(open.source, open.dest, adpdec::conditioning_of(settings),
                                 rate_step, settings.four_bit);
  }
  if (open.source) std::fclose(open.source);
  if (open.dest) std::fclose(open.dest);
  return 0;
}
