// zafplay's command line: [options] CLIP..., with --name=value, --name value, -x value and
// -xvalue all accepted, and "--" ending the options.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "zafplay/export.h"

namespace zafplay {

struct Options {
  std::string clip;                // the first clip
  std::vector<std::string> clips;  // every clip, in order ("-": standard input)
  ExportSettings exports;
  std::string video;      // --video: the clip as a video file; empty: none
  bool play = false;
  bool mute = false;      // play without sound
  bool json = false;      // the summaries as JSON, one object a line
  int window_scale = 0;   // 0: the player's default
  zafclip::Aspect window_aspect = zafclip::Aspect::screen;
  double frame_rate = 0;  // --fps; 0: the clip's own
  bool help = false;
  bool version = false;
};

// Reads the arguments after the program name. On a mistake returns false with a one-line
// description in error (no program name, no newline).
bool parse_command_line(std::span<const char* const> args, Options& options, std::string& error);

// The help text, shown by --help, made from the option table.
std::string help_text();

}  // namespace zafplay
