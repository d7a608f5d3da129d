// komgen's command line: [options] [output], with --name=value, --name value, -x value
// and -xvalue all accepted, and "--" ending the options. The output "-" is standard output.
#pragma once

#include <span>
#include <string>

#include "komgen/capture.h"

namespace komgen {

constexpr const char* kDefaultOutput = "sample.kom";

struct Options {
  CaptureSettings capture;
  std::string output = kDefaultOutput;
  bool help = false;
  bool version = false;
};

// Reads the arguments after the program name. On a mistake returns false with a one-line
// description in error (no program name, no newline).
bool parse_command_line(std::span<const char* const> args, Options& options, std::string& error);

// The help text, shown by --help, made from the option table.
std::string help_text();

}  // namespace komgen
