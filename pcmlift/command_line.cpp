/*
 * Sorts the arguments by position into an input and an optional output name, giving up at the
 * first option or third name, or when none came.
 */
#include "pcmlift/command_line.h"

#include "console/arguments.h"

namespace pcmlift {

std::optional<Names> parse_command_line(std::span<const char* const> args) {
  Names names;
  int count = 0;
  for (const char* arg : args) {
    if (zaf::is_option(arg)) return std::nullopt;  // pcmlift has no options
    if (count == 0)
      names.input = arg;
    else if (count == 1)
      names.output = arg;
    else
      return std::nullopt;
    ++count;
  }
  if (count == 0) return std::nullopt;
  return names;
}

}  // namespace pcmlift
