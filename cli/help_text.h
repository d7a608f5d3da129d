// The --help of a tool, made from the option table it reads its command line with, so that
// the two cannot drift apart.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "cli/option_reader.h"

namespace zaf::cli {

constexpr std::size_t kHelpIndent = 25;  // characters before each help line

// The usage, a blank line, one entry per option in the table's order, and then after a
// blank line the notes (none when empty). An entry is "  -x, --name=VALUE" ("      --name"
// without a short name) padded to indent, or followed by one space when it is longer, then
// its help; further lines of its help are indented as far. usage and notes end with '\n'.
std::string help_text(std::string_view usage, std::span<const Option> options,
                      std::string_view notes, std::size_t indent = kHelpIndent);

}  // namespace zaf::cli
