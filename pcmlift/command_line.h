// pcmlift's command line: <input name> [<output name>], no options.
#pragma once

#include <optional>
#include <span>
#include <string>

namespace pcmlift {

struct Names {
  std::string input;                  // tried as written, then with ".KOM" appended
  std::optional<std::string> output;  // used exactly as written when given
};

// Reads the arguments after the program name. Returns nothing where the usage text is due:
// any argument that begins with '-' or '/', no name at all, or a third name.
std::optional<Names> parse_command_line(std::span<const char* const> args);

}  // namespace pcmlift
