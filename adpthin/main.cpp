// adpthin: decodes an ADPCM sound file into 8-bit PCM.
//   adpthin [-C] [-Z] <source file> <dest file>
// The build fixes the write loop: ADPTHIN_THINNING=1 writes two samples of every three
// (15.6 kHz sound to 10.4 kHz), 0 writes every sample.
#include <cstdio>
#include <cstdlib>

#include "command_line.h"
#include "decode.h"
#include "formats/console_text.h"
#include "messages.h"

#ifndef ADPTHIN_THINNING
#error "ADPTHIN_THINNING must be set by the build"
#endif

namespace {

constexpr adpthin::Variant kVariant =
    ADPTHIN_THINNING ? adpthin::Variant::thinning : adpthin::Variant::plain;

// The usage text; the run ends with status 0.
[[noreturn]] void usage() {
  zaf::write_console_text(stdout, adpthin::kUsage);
  std::exit(0);
}

// Shows text and a newline on standard output and ends the run with status 1. Streams are
// closed by exit, so whatever was written stays on disk.
[[noreturn]] void fatal(const char* text) {
  zaf::write_console_text(stdout, text);
  std::fputc('\n', stdout);
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  adpthin::Settings settings;
  adpthin::Files files;
  const adpthin::ArgumentsStatus status =
      adpthin::read_arguments(zaf::program_arguments(argc, argv), settings, files);
  if (status == adpthin::ArgumentsStatus::usage) usage();
  if (status != adpthin::ArgumentsStatus::ok) fatal(zaf::sound_args_message(status));

  const bool written = adpthin::decode_stream(files.source, files.dest, settings, kVariant);
  std::fclose(files.source);
  if (std::fclose(files.dest) != 0 || !written) fatal(zaf::kWriteError);
  return 0;
}
