#include "cli/json_text.h"

#include <cstdint>
#include <cstdio>

#include "console/console_text.h"

namespace zaf::cli {

bool is_utf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const unsigned lead = uint8_t(s[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    // The bytes that follow the lead, and the range of the first of them: the narrow ones
    // leave out overlong forms (E0, F0), surrogates (ED) and what lies above U+10FFFF (F4).
    size_t more = 0;
    unsigned low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      more = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      more = 2;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      more = 3;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (s.size() - i <= more) return false;
    for (size_t k = 1; k <= more; ++k) {
      const unsigned b = uint8_t(s[i + k]);
      if (b < (k == 1 ? low : 0x80) || b > (k == 1 ? high : 0xBF)) return false;
    }
    i += more + 1;
  }
  return true;
}

std::string json_string(std::string_view text) {
  std::string utf8;
  if (is_utf8(text)) {
    utf8 = text;
  } else if (!zaf::sjis_to_utf8(text, utf8)) {
    utf8.clear();
    for (char c : text) utf8 += uint8_t(c) < 0x80 ? std::string(1, c) : "\xEF\xBF\xBD";
  }
  std::string out = "\"";
  for (char c : utf8) {
    const auto u = uint8_t(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(u));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace zaf::cli
