#include "adpthin/command_line.h"

namespace adpthin {

namespace {

// Reads one option into settings; false for a letter adpthin does not know.
bool read_option(const char* arg, Settings& settings) {
  switch (arg[1]) {  // anything after the letter is ignored
    case 'C': case 'c': settings.drift = false; break;
    case 'Z': case 'z': settings.step_down = true; break;
    default: return false;  // a lone '-' or '/' included
  }
  return true;
}

}  // namespace

ArgumentsStatus read_arguments(std::span<const char* const> args, Settings& settings,
                               Files& files) {
  return zaf::read_sound_arguments(
      args, files, [&settings](const char* arg) { return read_option(arg, settings); });
}

}  // namespace adpthin
