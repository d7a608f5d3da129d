#include "cli/option_reader.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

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

bool is_decimal(const char* text) {
  const char* at = text + (*text == '+' || *text == '-');
  bool digits = false, dot = false;
  for (; *at != '\0'; ++at) {
    if (*at >= '0' && *at <= '9') {
      digits = true;
    } else if (*at == '.' && !dot) {
      dot = true;
    } else {
      return false;
    }
  }
  return digits;
}

bool read_int(std::string_view shown, const char* text, int low, int high, int& value,
              std::string& error) {
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text, &end, 10);
  // strtol itself would skip white space before the number.
  const bool starts_well = *text == '+' || *text == '-' || (*text >= '0' && *text <= '9');
  if (!starts_well || *end != '\0' || errno != 0 || v < low || v > high) {
    error = std::string(shown) + ": '" + text + "' is not a number from " + std::to_string(low) +
            " to " + std::to_string(high);
    return false;
  }
  value = int(v);
  return true;
}

bool read_decimal(std::string_view shown, const char* text, double low, double high,
                  double& value, std::string& error) {
  const bool decimal = is_decimal(text);
  const double v = decimal ? std::strtod(text, nullptr) : 0;
  if (!decimal || !(v >= low && v <= high)) {
    char limits[64];
    std::snprintf(limits, sizeof limits, "%g to %g", low, high);
    error = std::string(shown) + ": '" + text + "' is not a number from " + limits;
    return false;
  }
  value = v;
  return true;
}

}  // namespace zaf::cli
