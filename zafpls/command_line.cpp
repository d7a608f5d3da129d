/*
 * Rejects options before counting the arguments, then passes two names through and gives only the
 * output a default extension.
 */
#include "zafpls/command_line.h"

#include "console/arguments.h"
#include "console/names.h"

namespace zafpls {

std::optional<Names> parse_command_line(std::span<const char* const> args) {
  for (const char* arg : args)
    if (zaf::is_option(arg)) return std::nullopt;
  if (args.size() != 3) return std::nullopt;
  return Names{args[0], args[1], zaf::with_default_extension(args[2], zaf::kZafExtension)};
}

}  // namespace zafpls
