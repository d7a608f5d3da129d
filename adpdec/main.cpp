// adpdec: converts an ADPCM sound file into 8-bit (or 4-bit) PCM.
//   adpdec [-Vn] [-In] [-Fn] [-C] [-4] [-Z] <source file> <dest file>
// Options and names in any order; the destination exists from the moment its name is read.
// Every text goes to standard output.
#include <cstdio>

#include "adpdec/command_line.h"
#include "console/fatal.h"
#include "adpdec/convert.h"
#include "adpdec/messages.h"

int main(int argc, char** argv) {
  adpdec::Settings settings;
  adpdec::Files files;
  const adpdec::ArgumentsStatus status =
      adpdec::read_arguments(zaf::program_arguments(argc, argv), settings, files);
  if (status == adpdec::ArgumentsStatus::usage) zaf::show_usage(stdout, adpdec::kUsage);
  if (status != adpdec::ArgumentsStatus::ok) zaf::fatal(stdout, zaf::sound_args_message(status));

  int32_t rate_step = 0;
  switch (adpdec::check_settings(settings, rate_step)) {
    case adpdec::SettingsStatus::ok: break;
    case adpdec::SettingsStatus::usage: zaf::show_usage(stdout, adpdec::kUsage);
    case adpdec::SettingsStatus::value_out_of_range: zaf::fatal(stdout, adpdec::kValueOutOfRange);
    case adpdec::SettingsStatus::rate_out_of_range: zaf::fatal(stdout, adpdec::kRateOutOfRange);
  }

  const bool written = adpdec::convert_stream(files.source, files.dest,
                                              adpdec::conditioning_of(settings), rate_step,
                                              settings.four_bit);
  std::fclose(files.source);
  if (std::fclose(files.dest) != 0 || !written) zaf::fatal(stdout, zaf::kWriteError);
  return 0;
}
