/*
 * Reads frame positions from text, checking every character before converting, so that signs,
 * exponents and spaces, which strtod and atol would accept, are refused.
 */
#include "cli/position_text.h"

#include <cstdlib>
#include <string>

namespace zaf::cli {

bool read_plain_decimal(std::string_view text, double& value) {
  if (text.empty() || text == ".") return false;
  bool dot = false;
  for (char c : text) {
    if (c == '.' && !dot) {
      dot = true;
    } else if (c < '0' || c > '9') {
      return false;
    }
  }
  value = std::strtod(std::string(text).c_str(), nullptr);
  return true;
}

bool read_position(std::string_view t, Position& p) {
  p = Position{};
  if (!t.empty() && t.back() == 's') {
    if (!read_plain_decimal(t.substr(0, t.size() - 1), p.seconds)) return false;
    p.is_time = true;
  } else {
    // Nine digits give at most 999999999, which fits even a 32-bit long, so atol cannot overflow.
    if (t.empty() || t.size() > 9 || t.find_first_not_of("0123456789") != std::string_view::npos)
      return false;
    p.frame = std::atol(std::string(t).c_str());
  }
  p.set = true;
  return true;
}

}  // namespace zaf::cli
