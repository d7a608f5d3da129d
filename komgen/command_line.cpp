#include "command_line.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>

#include "formats/kom.h"

namespace komgen {

const char* const kHelpText =
    "Usage: komgen [options] [output]\n"
    "Writes a sample KOM capture: an animated picture with a melody in 4-bit ADPCM.\n"
    "\n"
    "  -o, --output=FILE      the capture to write (default sample.kom)\n"
    "  -n, --frames=N         frames in the clip, 1 to 32767 (default 60)\n"
    "  -b, --block-size=N     sound bytes per frame (default 520)\n"
    "  -r, --rate-code=N      sound rate: 2 = 7800 Hz, 3 = 10400 Hz, 4 = 15600 Hz (default 4)\n"
    "  -h, --help             show this help and exit\n"
    "\n"
    "The clip's frame rate is the sound rate over 2 x block size, rounded: 520-byte blocks\n"
    "at 15600 Hz make 15 frames per second. Block sizes that would make fewer than 1 or\n"
    "more than 255 frames per second are refused. The same options write the same bytes.\n";

namespace {

constexpr int kMinRateCode = 2, kMaxRateCode = 4;  // codes 0 and 1 carry no sample rate
constexpr int kMaxFrameRate = 255;                 // the clip header holds the rate in a byte

// A whole decimal number from low to high; nothing else may follow the digits.
bool read_number(std::string_view name, const char* text, int low, int high, int& value,
                 std::string& error) {
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text, &end, 10);
  if (*text == '\0' || *end != '\0' || errno != 0 || v < low || v > high) {
    error = std::string(name) + ": '" + text + "' is not a number from " + std::to_string(low) +
            " to " + std::to_string(high);
    return false;
  }
  value = int(v);
  return true;
}

enum class Id { output, frames, block_size, rate_code, help };

struct OptionName {
  Id id;
  char short_name;
  std::string_view long_name;
  bool takes_value;
};

constexpr OptionName kOptions[] = {
    {Id::output, 'o', "output", true},         {Id::frames, 'n', "frames", true},
    {Id::block_size, 'b', "block-size", true}, {Id::rate_code, 'r', "rate-code", true},
    {Id::help, 'h', "help", false},
};

// Block sizes whose frame rate lies within 1..255 at a sample rate.
void block_size_bounds(int sample_rate, int& low, int& high) {
  low = kMinBlockSize;
  while (capture_frame_rate(low, sample_rate) > kMaxFrameRate) ++low;
  high = std::min(kMaxBlockSize, sample_rate);  // (b + rate) / 2b >= 1 while b <= rate
}

}  // namespace

bool parse_command_line(std::span<const char* const> args, Options& o, std::string& error) {
  bool have_output = false;
  bool options_ended = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (options_ended || arg.size() < 2 || arg[0] != '-') {
      if (have_output) {
        error = "more than one output name ('" + o.output + "' and '" + std::string(arg) + "')";
        return false;
      }
      o.output = std::string(arg);
      have_output = true;
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }

    // Which option, and its value if written in the same argument.
    const OptionName* option = nullptr;
    const char* inline_value = nullptr;
    std::string shown;  // the option as the user wrote it, for messages
    if (arg[1] == '-') {
      const size_t eq = arg.find('=');
      const std::string_view name = arg.substr(2, eq == std::string_view::npos ? eq : eq - 2);
      shown = "--" + std::string(name);
      for (const OptionName& n : kOptions)
        if (name == n.long_name) option = &n;
      if (eq != std::string_view::npos) inline_value = args[i] + eq + 1;
    } else {
      shown = std::string(arg.substr(0, 2));
      for (const OptionName& n : kOptions)
        if (arg[1] == n.short_name) option = &n;
      if (arg.size() > 2) inline_value = args[i] + 2;
    }
    if (option == nullptr) {
      error = "unknown option '" + std::string(arg) + "'";
      return false;
    }

    const char* value = inline_value;
    if (!option->takes_value && value != nullptr) {
      error = "option '" + shown + "' takes no value";
      return false;
    }
    if (option->takes_value && value == nullptr) {
      if (i + 1 == args.size()) {
        error = "option '" + shown + "' needs a value";
        return false;
      }
      value = args[++i];
    }

    bool ok = true;
    switch (option->id) {
      case Id::output:
        if (have_output) {
          error = "more than one output name ('" + o.output + "' and '" + value + "')";
          return false;
        }
        o.output = value;
        have_output = true;
        break;
      case Id::frames:
        ok = read_number(shown, value, kMinFrames, kMaxFrames, o.capture.frame_count, error);
        break;
      case Id::block_size:
        ok = read_number(shown, value, kMinBlockSize, kMaxBlockSize, o.capture.block_size, error);
        break;
      case Id::rate_code:
        ok = read_number(shown, value, kMinRateCode, kMaxRateCode, o.capture.rate_code, error);
        break;
      case Id::help: o.help = true; break;
    }
    if (!ok) return false;
  }
  if (o.help) return true;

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
