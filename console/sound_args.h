// The command line of the sound decoders: options and two file names in any order. The
// source is opened and the destination created as soon as their names are read, so an
// error met after the second name leaves an empty destination behind. Each program reads
// its own option letters, and its main shows the text for a status (all on standard output).
#pragma once

#include <cstdio>
#include <span>

#include "console/arguments.h"

namespace zaf {

struct SoundFiles {
  std::FILE* source = nullptr;
  std::FILE* dest = nullptr;
};

enum class SoundArgsStatus {
  ok,
  usage,              // fewer than two arguments or two names, or an option not known
  too_many_names,     // a third name
  source_open_error,  // the first name does not open for reading
  dest_open_error,    // the second name cannot be created
  same_file,          // the second name is the source itself: creating it would empty it
};

// Takes the name at position index (0 for the first): opens the source, or refuses a
// destination that is the source and creates it; a third name is refused.
SoundArgsStatus take_sound_name(const char* name, int index, SoundFiles& files);

// The fatal message for a status other than ok and usage (nullptr for those two).
const char* sound_args_message(SoundArgsStatus status);

// Reads the arguments after the program name in order, handing each option to
// read_option(arg), which returns false for a letter the program does not know, and
// opening the files at the names. Streams opened before a failure are left open in files
// (the exit that follows closes them).
template <typename ReadOption>
SoundArgsStatus read_sound_arguments(std::span<const char* const> args, SoundFiles& files,
                                     ReadOption read_option) {
  constexpr int kNames = 2;
  if (args.size() < kNames) return SoundArgsStatus::usage;
  int names = 0;
  for (const char* arg : args) {
    if (is_option(arg)) {
      if (!read_option(arg)) return SoundArgsStatus::usage;
    } else if (const SoundArgsStatus status = take_sound_name(arg, names++, files);
               status != SoundArgsStatus::ok) {
      return status;
    }
  }
  return names == kNames ? SoundArgsStatus::ok : SoundArgsStatus::usage;
}

}  // namespace zaf
