// adpdec: converts an ADPCM sound file into 8-bit (or 4-bit) PCM.
//   adpdec [-Vn] [-In] [-Fn] [-C] [-4] [-Z] <source file> <dest file>
// Options and names in any order; the destination exists from the moment its name is read.
#include <cstdio>
#include <cstdlib>
#include <span>

#include "command_line.h"
#include "convert.h"
#include "messages.h"

namespace {

// The usage text; the run ends with status 0.
[[noreturn]] void usage() {
  std::fputs(adpdec::kUsage, stdout);
  std::exit(0);
}

// Shows text and a newline on standard output and ends the run with status 1. Streams are
// closed by exit, so whatever was written stays on disk.
[[noreturn]] void fatal(const char* text) {
  std::fputs(text, stdout);
  std::fputc('\n', stdout);
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  adpdec::Settings settings;
  adpdec::Files files;
  switch (adpdec::read_arguments(
      std::span<const char* const>(argv + 1, size_t(argc > 0 ? argc - 1 : 0)), settings, files)) {
    case adpdec::ArgumentsStatus::ok: break;
    case adpdec::ArgumentsStatus::usage: usage();
    case adpdec::ArgumentsStatus::too_many_names: fatal(adpdec::kTooManyNames);
    case adpdec::ArgumentsStatus::source_open_error: fatal(adpdec::kSourceOpenError);
    case adpdec::ArgumentsStatus::dest_open_error: fatal(adpdec::kDestOpenError);
    case adpdec::ArgumentsStatus::same_file: fatal(adpdec::kSameFile);
  }

  int32_t rate_step = 0;
  switch (adpdec::check_settings(settings, rate_step)) {
    case adpdec::SettingsStatus::ok: break;
    case adpdec::SettingsStatus::usage: usage();
    case adpdec::SettingsStatus::value_out_of_range: fatal(adpdec::kValueOutOfRange);
    case adpdec::SettingsStatus::rate_out_of_range: fatal(adpdec::kRateOutOfRange);
  }

  const adpdec::Conditioning how{settings.volume.value, settings.drift, settings.step_down};
  const bool written =
      adpdec::convert_stream(files.source, files.dest, how, rate_step, settings.four_bit);
  std::fclose(files.source);
  if (std::fclose(files.dest) != 0 || !written) fatal(adpdec::kWriteError);
  return 0;
}
