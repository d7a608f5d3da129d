/*
 * Walks the arguments once, storing each option or name in the settings as it goes, so a false
 * return can leave them partly changed.
 */
#include "zafcv/command_line.h"

#include "console/arguments.h"
#include "console/names.h"
#include "console/options.h"

namespace zafcv {

namespace {

bool in_range(int16_t v, int16_t lo, int16_t hi) { return v >= lo && v <= hi; }

}  // namespace

bool parse_command_line(std::span<const char* const> args, Settings& settings) {
  if (args.empty()) return false;
  int names = 0;
  for (const char* arg : args) {
    if (zaf::is_option(arg)) {
      const char letter = arg[1];
      const char* value = arg + 2;  // only read once letter is known not to be the end
      if (letter == 'M' || letter == 'm') {
        settings.mode = zaf::read_int_value(value);
        if (!in_range(settings.mode, kMinMode, kMaxMode)) return false;
      } else if (letter == 'L' || letter == 'l') {
        settings.level = zaf::read_int_value(value);
        if (!in_range(settings.level, kMinLevel, kMaxLevel)) return false;
      } else {
        return false;
      }
    } else {
      if (names == 2) return false;
      // The first name is the input, the second the output; a third is refused before it can
      // overwrite either.
      std::string& field = names == 0 ? settings.input_name : settings.output_name;
      field = zaf::with_default_extension(arg, zaf::kZafExtension);
      ++names;
    }
  }
  // One name alone, or options without names, ends here with a count below two.
  return names == 2;
}

}  // namespace zafcv
