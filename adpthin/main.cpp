// adpthin: decodes an ADPCM sound file into 8-bit PCM.
//   adpthin [-C] [-Z] <source file> <dest file>
// The build fixes the write loop: ADPTHIN_THINNING=1 writes two samples of every three
// (15.6 kHz sound to 10.4 kHz), 0 writes every sample. Every text goes to standard output.
#include <cstdio>

#include "adpthin/command_line.h"
#include "console/fatal.h"
#include "adpthin/decode.h"
#include "adpthin/messages.h"

#ifndef ADPTHIN_THINNING
#error "ADPTHIN_THINNING must be set by the build"
#endif

namespace {

constexpr adpthin::Variant kVariant =
    ADPTHIN_THINNING ? adpthin::Variant::thinning : adpthin::Variant::plain;

}  // namespace

int main(int argc, char** argv) {
  adpthin::Settings settings;
  adpthin::Files files;
  const adpthin::ArgumentsStatus status =
      adpthin::read_arguments(zaf::program_arguments(argc, argv), settings, files);
  if (status == adpthin::ArgumentsStatus::usage) zaf::show_usage(stdout, adpthin::kUsage);
  if (status != adpthin::ArgumentsStatus::ok) zaf::fatal(stdout, zaf::sound_args_message(status));

  const bool written = adpthin::decode_stream(files.source, files.dest, settings, kVariant);
  std::fclose(files.source);
  if (std::fclose(files.dest) != 0 || !written) zaf::fatal(stdout, zaf::kWriteError);
  return 0;
}
