// zafpls: ZAF4 clip + 8-bit PCM sound -> ZAF5 clip. The sample rate is fixed by the build
// (ZAFPLS_SAMPLE_RATE). Nothing is created before both inputs are open. Progress goes to
// standard output; every text that ends the run, to standard error.
#include <cstdio>
#include <initializer_list>

#include "console/arguments.h"
#include "console/fatal.h"
#include "console/files.h"
#include "formats/block_io.h"
#include "zafpls/command_line.h"
#include "zafpls/console_progress.h"
#include "zafpls/messages.h"
#include "zafpls/mux.h"

#ifndef ZAFPLS_SAMPLE_RATE
#error "ZAFPLS_SAMPLE_RATE must be set by the build"
#endif
static_assert(ZAFPLS_SAMPLE_RATE == zafpls::kLowSampleRate ||
              ZAFPLS_SAMPLE_RATE == zafpls::kHighSampleRate);

int main(int argc, char** argv) {
  const auto names = zafpls::parse_command_line(zaf::program_arguments(argc, argv));
  if (!names) zaf::fatal(stderr, zafpls::kUsage);

  std::FILE* clip = zaf::open_input_file(names->clip.c_str());
  if (clip == nullptr) zaf::fatal(stderr, zaf::kInputNotFound);
  std::FILE* sound = zaf::open_input_file(names->sound.c_str());
  if (sound == nullptr) zaf::fatal(stderr, zafpls::kSoundNotFound);
  // Creating the output would empty an input that it names.
  if (zaf::is_same_file(clip, names->output.c_str()) ||
      zaf::is_same_file(sound, names->output.c_str()))
    zaf::fatal(stderr, zaf::kInputIsOutput);
  std::FILE* out = std::fopen(names->output.c_str(), "wb");
  if (out == nullptr) zaf::fatal(stderr, zaf::kOutputOpenError);
  for (std::FILE* stream : {clip, sound, out}) zaf::use_large_buffer(stream);

  const zafpls::MuxStatus status = zafpls::mux_clip(
      clip, sound, out, zafpls::console_progress(stdout), ZAFPLS_SAMPLE_RATE);
  if (status != zafpls::MuxStatus::ok) zaf::fatal(stderr, zafpls::message_for(status));

  std::fclose(clip);
  std::fclose(sound);
  // Some file systems report a failed write only when the file is closed.
  if (std::fclose(out) != 0)
    zaf::fatal(stderr, zafpls::message_for(zafpls::MuxStatus::write_failed));
  std::fputc('\n', stdout);
  return 0;
}
