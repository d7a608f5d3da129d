// zafmake's command line: what to make from which inputs, read GNU-style (--name=value,
// --name value, -x value, "--" ending the options). The option table carries each
// option's help line, so --help and the parser cannot drift apart.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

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
enum class Fit { unset, fit, fill };

// What a pipe or standard input may bring by default: a long 1080p film fits, an endless
// stream stops well before a disk fills.
inline constexpr int64_t kDefaultMaxInputBytes = int64_t(4) << 30;

struct Settings {
  int rate = zaf::kLowClipRate;  // the zafpls build: kLowClipRate or kHighClipRate
  bool thin = false;
  int filter = -1;            // zafcv -M; -1: left to zafcv
  int level = 0;              // zafcv -L; 0: left to zafcv
  // Captures: kom2zaf -g -r -b -k -w. Media: kommake's luma weights and levels, or with
  // --colour kom2zaf's on kommake's 256-colour capture. -1: left to the program.
  int weights[3] = {-1, -1, -1};
  int black = -1, white = -1;
  bool colour = false;  // media: the 256-colour capture
  bool dither = false;  // media: the stable dither (with colour, the palette's); kommake's default
  bool no_dither = false;  // media: the nearest grey
  std::string volume;             // adpdec -V, a checked decimal text; "": left to adpdec
  bool no_drift = false;
  std::vector<std::string> sound_options;  // kommake's loudness options, for media inputs
  Position start, end;  // on a media file, frames of the clip kommake plans
  Position length;      // --duration: the end as a length after the start, not with end
  std::string start_text, end_text, length_text;  // as written, for kommake
  std::vector<std::string> tone_options;  // kommake's --gamma, --brightness, --contrast
  // --preview: the one frame a clip made with --start at it begins with, drawn as zafplay
  // draws it at preview_scale with preview_aspect's pixels, instead of the clip.
  Position preview;
  std::string preview_text;  // as written, for kommake and the PNG's name
  int preview_scale = 4;
  std::string preview_aspect = "screen";
  int fps = 0;          // kommake --fps for media files; 0: kommake's choice
  Fit fit = Fit::unset;
  std::string crop;             // kommake --crop for media files, as given; "": none
  bool no_autorotate = false;   // kommake --no-autorotate for media files
  bool accept_damaged = false;  // kommake --accept-damaged for media files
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
