/*
 * Turns each name into an open stream in files and a failed status into its message text, with
 * index 0 taken first because index 1 is checked against the stream it left there.
 */
#include "console/sound_args.h"

#include "console/files.h"
#include "console/messages.h"

namespace zaf {

SoundArgsStatus take_sound_name(const char* name, int index, SoundFiles& files) {
  if (index == 0) {
    files.source = open_input_file(name);
    return files.source ? SoundArgsStatus::ok : SoundArgsStatus::source_open_error;
  }
  if (index == 1) {
    // Checked before fopen, because mode "wb" cuts an existing file to nothing at once.
    if (is_same_file(files.source, name)) return SoundArgsStatus::same_file;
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

}  // namespace zaf
