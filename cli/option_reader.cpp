#include "cli/option_reader.h"

namespace zaf::cli {

bool OptionReader::next(Argument& a, std::string& error) {
  a = Argument{};
  if (next_ == args_.size()) return false;
  const char* const text = args_[next_++];
  const std::string_view arg = text;
  if (options_ended_ || arg.size() < 2 || arg[0] != '-') {
    a.value = text;
    return true;
  }
  if (arg == "--") {
    options_ended_ = true;
    return next(a, error);
  }

  // Which option, and its value if written in the same argument.
  const char* inline_value = nullptr;
  if (arg[1] == '-') {
    const std::size_t eq = arg.find('=');
    const std::string_view name = arg.substr(2, eq == std::string_view::npos ? eq : eq - 2);
    a.shown = "--" + std::string(name);
    for (const Option& n : options_)
      if (name == n.long_name) a.option = &n;
    if (eq != std::string_view::npos) inline_value = text + eq + 1;
  } else {
    a.shown = std::string(arg.substr(0, 2));
    for (const Option& n : options_)
      if (n.short_name != 0 && arg[1] == n.short_name) a.option = &n;
    if (arg.size() > 2) inline_value = text + 2;
  }
  if (a.option == nullptr) {
    error = "unknown option '" + std::string(arg) + "'";
    failed_ = true;
    return false;
  }

  if (!a.option->takes_value()) {
    if (inline_value == nullptr) return true;
    error = "option '" + a.shown + "' takes no value";
    failed_ = true;
    return false;
  }
  a.value = inline_value;
  if (a.value == nullptr && next_ < args_.size()) a.value = args_[next_++];
  if (a.value == nullptr || (empty_values_ == EmptyValues::refused && *a.value == '\0')) {
    error = "option '" + a.shown + "' needs a value";
    failed_ = true;
    return false;
  }
  return true;
}

}  // namespace zaf::cli
