/*
 * Walks the arguments once, left to right, storing each option in the caller's Settings and
 * printing its line at once, so when an argument is refused the options before it stay set and
 * printed. A missing name is noticed only after the loop.
 */
#include "kom2zaf/command_line.h"

#include <cctype>

#include "console/arguments.h"
#include "console/options.h"
#include "formats/bytes.h"
#include "kom2zaf/messages.h"

namespace kom2zaf {

namespace {

// Sets field to the value and prints its line.
void set_echoed(int16_t& field, int16_t value, const char* line, std::FILE* console) {
  field = value;
  std::fprintf(console, line, value);
}

}  // namespace

bool parse_command_line(std::span<const char* const> args, Settings& settings,
                        std::FILE* console) {
  bool have_name = false;
  for (const char* arg : args) {
    if (!zaf::is_option(arg)) {
      settings.input_name = arg;
      have_name = true;
      continue;
    }
    const int letter = std::tolower(static_cast<unsigned char>(arg[1]));
    // This must come before the value is read: for a lone prefix, arg + 2 points past the
    // terminator.
    if (letter == '\0') return false;  // a lone prefix
    const int16_t value = zaf::read_int_value(arg + 2);
    switch (letter) {
      case 'h': settings.no_header = true; break;  // the rest of the argument is ignored
      case 'e':
        std::fprintf(console, kEndFrameLine, value);
        // The bound is one past the last frame: -e9 prints 9 and stores 10, so index 9 is still
        // converted.
        settings.end_bound = zaf::wrap16(value + 1);  // -e32767 wraps to -32768
        break;
      case 's': set_echoed(settings.start_frame, value, kStartFrameLine, console); break;
      case 'g': set_echoed(settings.green_weight, value, kGreenLine, console); break;
      case 'r': set_echoed(settings.red_weight, value, kRedLine, console); break;
      case 'b': set_echoed(settings.blue_weight, value, kBlueLine, console); break;
      case 'w': set_echoed(settings.white_level, value, kWhiteLine, console); break;
      case 'k': set_echoed(settings.black_level, value, kBlackLine, console); break;
      default: return false;
    }
  }
  return have_name;
}

}  // namespace kom2zaf
