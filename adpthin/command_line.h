// adpthin's command line: -C, -Z and two file names in any order. The source is opened and
// the destination created as soon as their names are read.
#pragma once

#include <cstdio>
#include <span>

namespace adpthin {

struct Settings {
  bool drift = true;       // move every sample one unit toward 0 (-C turns it off)
  bool step_down = false;  // -Z: lower every sample by one, predictor starting at -128
};

struct Files {
  std::FILE* source = nullptr;
  std::FILE* dest = nullptr;
};

enum class ArgumentsStatus {
  ok,
  usage,              // fewer than two arguments or two names, or a letter other than C, Z
  too_many_names,     // a third name
  source_open_error,  // the first name does not open for reading
  dest_open_error,    // the second name cannot be created
  same_file,          // the second name is the source itself: creating it would empty it
};

// Reads the arguments after the program name in order, opening the source at the first
// name and creating the destination at the second. Streams opened before a failure are
// left open in files (the exit that follows closes them).
ArgumentsStatus read_arguments(std::span<const char* const> args, Settings& settings,
                               Files& files);

}  // namespace adpthin
