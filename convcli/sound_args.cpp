/*
 * Opens the source and destination as their names arrive, and prints usage or error text before
 * ending the program. Index 0 must be taken before index 1, which is checked against the open
 * source stream. Both printing functions end in std::exit, which flushes and closes the open
 * streams, so they do not return.
 */
#include "sound_args.h"

#include <cstdlib>

#include "console_text.h"
#include "files.h"
#include "messages.h"

namespace zaf {

SoundArgsStatus take_sound_name(const char* name, int index, SoundFiles& files) {
  if (index == 0) {
    files.source = open_input_file(name);
    return files.source ? SoundArgsStatus::ok : SoundArgsStatus::source_open_error;
  }
  if (index == 1) {
    if (is_same_file(files.source, name)) return SoundArgsStatus::same_file;
    // Mode "wb" truncates, so the check above has to run first.
    files.dest = std::fopen(name, "wb");
    return files.dest ? SoundArgsStatus::ok : SoundArgsStatus::dest_open_error;
  }
  return SoundArgsStatus::too_many_names;
}

const char* sound_args_message(SoundArgsStatus status) {
  switch (status) {
    case SoundArgsStatus::ok:
    case SoundArgsStatus::usage: break;
    case SoundArgsStatus::too_many_names: return kTooManyNames;
    case SoundArgsStatus::source_open_error: return kSourceOpenError;
    case SoundArgsStatus::dest_open_error: return kDestOpenError;
    case SoundArgsStatus::same_file: return kSourceIsDest;
  }
  return nullptr;
}

void show_sound_usage(const char* text) {
  write_console_text(stdout, text);
  std::exit(0);
}

void sound_fatal(const char* text) {
  write_console_text(stdout, text);
  std::fputc('\n', stdout);
  std::exit(1);
}

}  // namespace zaf
