#include "cli/help_text.h"

#include <algorithm>

namespace zaf::cli {

namespace {

// "  -x, --name=VALUE", or "      --name=VALUE" for an option without a short name.
std::string option_as_written(const Option& o) {
  std::string left = "  ";
  left += o.short_name != 0 ? std::string{'-', o.short_name, ',', ' '} : std::string(4, ' ');
  left += "--";
  left += o.long_name;
  if (o.takes_value()) {
    left += '=';
    left += o.value_name;
  }
  return left;
}

}  // namespace

std::string help_text(std::string_view usage, std::span<const Option> options,
                      std::string_view notes, std::size_t indent) {
  std::string text(usage);
  text += '\n';
  for (const Option& o : options) {
    std::string left = option_as_written(o);
    left.resize(std::max(left.size() + 1, indent), ' ');
    std::string_view help = o.help;
    for (std::size_t nl; (nl = help.find('\n')) != std::string_view::npos;
         help.remove_prefix(nl + 1)) {
      text += left;
      text += help.substr(0, nl);
      text += '\n';
      left.assign(indent, ' ');
    }
    text += left;
    text += help;
    text += '\n';
  }
  if (!notes.empty()) {
    text += '\n';
    text += notes;
  }
  return text;
}

}  // namespace zaf::cli
