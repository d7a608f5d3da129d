// The muxer's command line: exactly three names, clip, sound and output, and no options.
#pragma once

#include <optional>
#include <span>
#include <string>

namespace zafpls {

struct Names {
  std::string clip;    // used unchanged
  std::string sound;   // used unchanged
  std::string output;  // with ".ZAF" unless its last path element holds a '.'
};

// args excludes the program name. No value means the usage: a count other than three,
// or any argument that starts with '-' or '/', wherever it stands.
std::optional<Names> parse_command_line(std::span<const char* const> args);

}  // namespace zafpls
