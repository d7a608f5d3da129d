// zafpls: ZAF4 clip + 8-bit PCM sound -> ZAF5 clip. The sample rate is fixed by the build
// (ZAFPLS_SAMPLE_RATE). Nothing is created before both inputs are open.
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "formats/arguments.h"
#include "formats/block_io.h"
#include "formats/console_text.h"
#include "formats/files.h"
#include "zafpls/command_line.h"
#include "zafpls/console_progress.h"
#include "zafpls/messages.h"
#include "zafpls/mux.h"

#ifndef ZAFPLS_SAMPLE_RATE
#error "ZAFPLS_SAMPLE_RATE must be set by the build"
#endif
static_assert(ZAFPLS_SAMPLE_RATE == zafpls::kLowSampleRate ||
              ZAFPLS_SAMPLE_RATE == zafpls::kHighSampleRate);

namespace {

// Exit closes the streams, so whatever was written stays on disk.
[[noreturn]] void fatal(const char* text) {
  std::fflush(stdout);  // what standard output shows comes first, also on a shared console
  zaf::write_console_text(stderr, text);
  std::fputc('\n', stderr);
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  const auto names = zafpls::parse_command_line(zaf::program_arguments(argc, argv));
  if (!names) fatal(zafpls::kUsage);

  std::FILE* clip = zaf::open_input_file(names->clip.c_str());
  if (clip == nullptr) fatal(zaf::kInputNotFound);
  std::FILE* sound = zaf::open_input_file(names->sound.c_str());
  if (sound == nullptr) fatal(zafpls::kSoundNotFound);
  // Creating the output would empty an input that it names.
  if (zaf::is_same_file(clip, names->output.c_str()) ||
      zaf::is_same_file(sound, names->output.c_str()))
    fatal(zaf::kInputIsOutput);
  std::FILE* out = std::fopen(names->output.c_str(), "wb");
  if (out == nullptr) fatal(zaf::kOutputOpenError);
  for (std::FILE* stream : {clip, sound, out}) zaf::use_large_buffer(stream);

  const zafpls::MuxStatus status = zafpls::mux_clip(
      clip, sound, out, zafpls::console_progress(stdout), ZAFPLS_SAMPLE_RATE);
  if (status != zafpls::MuxStatus::ok) fatal(zafpls::message_for(status));

  std::fclose(clip);
  std::fclose(sound);
  // Some file systems report a failed write only when the file is closed.
  if (std::fclose(out) != 0) fatal(zafpls::message_for(zafpls::MuxStatus::write_failed));
  std::fputc('\n', stdout);
  return 0;
}
