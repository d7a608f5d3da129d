// zafmake's command line: what to make from which inputs, read GNU-style (--name=value,
// --name value, -x value, "--" ending the options). The option table carries each
// option's help line, so --help and the parser cannot drift apart.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "capture/clip_options.h"
#include "chain/plan.h"
#include "chain/position_text.h"
#include "formats/kom.h"

namespace zafmake {

// --stage: where the chain stops.
using zaf::chain::Stage;

// A --start, --end, --duration or --preview: a frame number (a frame count for
// --duration), or a time ("1.5s", "0:20").
using zaf::chain::Position;

// How kommake places a media file's picture: as it chooses, or --fit / --fill.
using zaf::capture::Fit;

// What a pipe or standard input may bring by default: a long 1080p film fits, an endless
// stream stops well before a disk fills.
inline constexpr int64_t kDefaultMaxInputBytes = int64_t(4) << 30;

// The options that shape a clip are capture::ClipOptions' (read there, as the page reads them);
// the rest are the run's.
struct Settings : zaf::capture::ClipOptions {
  std::string output;  // -o: a file for one input, a folder for many; "": beside each input
  bool keep = false;
  Stage stage = Stage::zaf5;
  int jobs = 0;  // 0: one per processor
  int64_t max_input_bytes = kDefaultMaxInputBytes;  // what a pipe may bring
  bool quiet = false, json = false, force = false, recursive = false;
  bool print_jobs = false, help = false, version = false;
  std::vector<std::string> inputs;
  // The options as given, in their long form, for the commands --print-jobs writes (all
  // but -o, -j, -r, --print-jobs and the inputs, which each command sets itself).
  std::vector<std::string> job_options;
};

// Reads the arguments after the program name. On a mistake returns false with a one-line
// description in error.
bool parse_command_line(std::span<const char* const> args, Settings& settings,
                        std::string& error);

// The largest --max-input-size.
inline constexpr int64_t kMaxInputBytes = int64_t(1) << 62;

enum class SizeRead { ok, not_a_size, too_large };

// Reads a size in bytes: digits, optionally followed by K, M, G or T (powers of 1024), more
// than 0 and at most kMaxInputBytes.
SizeRead read_size(const char* text, int64_t& bytes);

// The help text: usage, then one line per option of the table.
std::string help_text();

// Default output extension of a stage: ".kom", ".zaf3", ".zaf4", ".zaf".
const char* stage_extension(Stage stage);

// What follows an input's stem in its output's default name: the stage's extension, or
// with --preview "-TIME.png".
std::string output_suffix(const Settings& settings);

}  // namespace zafmake
