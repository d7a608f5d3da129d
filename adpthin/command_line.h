// adpthin's command line: -C, -Z and two file names in any order. The source is opened and
// the destination created as soon as their names are read.
#pragma once

#include <span>

#include "console/sound_args.h"

namespace adpthin {

struct Settings {
  bool drift = true;       // move every sample one unit toward 0 (-C turns it off)
  bool step_down = false;  // -Z: lower every sample by one, predictor starting at -128
  bool operator==(const Settings&) const = default;
};

using Files = zaf::SoundFiles;
using ArgumentsStatus = zaf::SoundArgsStatus;  // usage also for a letter other than C, Z

// Reads the arguments after the program name as zaf::read_sound_arguments does, with the
// letters C and Z (either case; anything after the letter is ignored).
ArgumentsStatus read_arguments(std::span<const char* const> args, Settings& settings,
                               Files& files);

}  // namespace adpthin
