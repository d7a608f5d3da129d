// kommake's command line: [options] MEDIA [OUTPUT.KOM], with --name=value, --name value,
// -x value and -xvalue all accepted, and "--" ending the options.
#pragma once

#include <span>
#include <string>

#include "capture/exact_timing.h"
#include "kommake/capture_maker.h"

namespace kommake {

struct Options {
  std::string media;
  std::string output;  // default: the media file's base name with ".kom", in this folder
  MakeSettings make;
  bool verbose = false;  // a line on what was decoded
  bool counter = false;  // "done/total" frame counters on standard output
  bool help = false;
  bool version = false;
};

// Reads the arguments after the program name. On a mistake returns false with a one-line
// description in error (no program name, no newline).
bool parse_command_line(std::span<const char* const> args, Options& options, std::string& error);

// The help text, made from the option table.
std::string help_text();

}  // namespace kommake
