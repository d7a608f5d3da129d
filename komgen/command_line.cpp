/*
 * Turns komgen's arguments into Options and builds the help text, both from one option table.
 * Numbers are range-checked singly as they are read; the block size is held against the sample
 * rate only after the loop, since either option may come first. The first mistake ends parsing
 * with false, and Options may then be partly filled.
 */
#include "komgen/command_line.h"

#include <algorithm>
#include <string>

#include "cli/help_text.h"
#include "cli/option_reader.h"
#include "formats/kom.h"

namespace komgen {

namespace {

// An id ties a table row to its case in parse_command_line, so a new option needs all three.
enum Id { output, frames, block_size, rate_code, help, version };

// Ranges and defaults quoted here are plain text and must be kept in step with the constants by
// hand.
constexpr zaf::cli::Option kOptions[] = {
    {output, 'o', "output", "FILE", "the capture to write (default sample.kom; - for standard\n"
                                    "output, the summary then goes to standard error)"},
    {frames, 'n', "frames", "N", "frames in the clip, 1 to 32767 (default 60)"},
    {block_size, 'b', "block-size", "N", "sound bytes per frame (default 520)"},
    {rate_code, 'r', "rate-code", "N",
     "sound rate: 2 = 7800 Hz, 3 = 10400 Hz, 4 = 15600 Hz (default 4)"},
    {help, 'h', "help", "", "show this help and exit"},
    {version, 0, "version", "", "show the version and exit"},
};

constexpr const char* kUsage =
    "Usage: komgen [options] [output]\n"
    "Writes a sample KOM capture: an animated picture with a melody in 4-bit ADPCM.\n";

constexpr const char* kNotes =
    "The clip's frame rate is the sound rate over 2 x block size, rounded: 520-byte blocks\n"
    "at 15600 Hz make 15 frames per second. Block sizes that would make fewer than 1 or\n"
    "more than 255 frames per second are refused. The same options write the same bytes.\n";

// Block sizes whose frame rate lies within 1..255 at a sample rate.
void block_size_bounds(int sample_rate, int& low, int& high) {
  // The rate falls as blocks grow, so the first size that passes is the smallest: at 15600 Hz, 30
  // bytes give 15630 / 60 = 260, too many, and 31 give 252.
  low = kMinBlockSize;
  while (capture_frame_rate(low, sample_rate) > zaf::kMaxFrameRate) ++low;
  high = std::min(kMaxBlockSize, sample_rate);  // (b + rate) / 2b >= 1 while b <= rate
}

}  // namespace

std::string help_text() { return zaf::cli::help_text(kUsage, kOptions, kNotes); }

bool parse_command_line(std::span<const char* const> args, Options& o, std::string& error) {
  using zaf::cli::read_int;
  // o.output starts out holding the default name, so it cannot show whether one was given.
  bool have_output = false;
  zaf::cli::OptionReader reader(args, kOptions);
  zaf::cli::Argument a;
  while (reader.next(a, error)) {
    bool ok = true;
    switch (a.option == nullptr ? output : Id(a.option->id)) {
      case output:  // -o or the operand
        if (have_output) {
          error = "more than one output name ('" + o.output + "' and '" + a.value + "')";
          return false;
        }
        o.output = a.value;
        have_output = true;
        break;
      case frames:
        ok = read_int(a.shown, a.value, zaf::kMinFrames, zaf::kMaxFrames, o.capture.frame_count, error);
        break;
      case block_size:
        ok = read_int(a.shown, a.value, zaf::kMinBlockSize, zaf::kMaxBlockSize,
                      o.capture.block_size, error);
        break;
      case rate_code:
        ok = read_int(a.shown, a.value, zaf::kMinRateCode, zaf::kMaxRateCode, o.capture.rate_code,
                      error);
        break;
      // Parsing goes on, so a mistake later in the line still wins over the help.
      case help: o.help = true; break;
      case version: o.version = true; break;
    }
    if (!ok) return false;
  }
  // The loop also ends when the reader meets a mistake; failed() tells that from running out of
  // arguments.
  if (reader.failed()) return false;
  // Leaves before the checks below, so --help works even beside a block size that does not fit.
  if (o.help || o.version) return true;

  if (o.output.empty()) {
    error = "the output name is empty";
    return false;
  }
  const int rate = zaf::kom_sample_rate(int16_t(o.capture.rate_code));
  int low = 0, high = 0;
  block_size_bounds(rate, low, high);
  if (o.capture.block_size < low || o.capture.block_size > high) {
    error = "a block size of " + std::to_string(o.capture.block_size) + " at " +
            std::to_string(rate) + " Hz makes " +
            std::to_string(capture_frame_rate(o.capture.block_size, rate)) +
            " frames per second; use " + std::to_string(low) + " to " + std::to_string(high);
    return false;
  }
  return true;
}

}  // namespace komgen
