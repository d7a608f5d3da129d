#include "chain/position_text.h"

#include <cstdlib>
#include <string>

namespace zaf::chain {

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
    if (t.empty() || t.size() > 9 || t.find_first_not_of("0123456789") != std::string_view::npos)
      return false;
    p.frame = std::atol(std::string(t).c_str());
  }
  p.set = true;
  return true;
}

bool comes_before(const Position& end, const Position& start) {
  if (!end.set || !start.set || end.is_time != start.is_time) return false;
  return end.is_time ? end.seconds < start.seconds : end.frame < start.frame;
}

}  // namespace zaf::chain
