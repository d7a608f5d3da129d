#include "console/console_text.h"

#include <iconv.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace zaf {

namespace {

// The first name is the code page the texts were written in; the second is the plain
// standard, for a C library without the first.
constexpr const char* kShiftJisNames[] = {"CP932", "SHIFT_JIS"};

bool same_letters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

bool names_utf8_charset(std::string_view locale) {
  // language[_territory][.charset][@modifier]
  const size_t dot = locale.find('.');
  if (dot == std::string_view::npos) return false;
  std::string_view charset = locale.substr(dot + 1);
  charset = charset.substr(0, charset.find('@'));
  return same_letters(charset, "UTF-8") || same_letters(charset, "utf8");
}

bool locale_is_utf8() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return names_utf8_charset(value);
  }
  return false;
}

bool sjis_to_utf8(std::string_view text, std::string& out) {
  for (const char* from : kShiftJisNames) {
    iconv_t cd = iconv_open("UTF-8", from);
    if (cd == iconv_t(-1)) continue;
    // Each Shift_JIS character of one or two bytes takes at most three bytes in UTF-8.
    std::string in(text);
    out.assign(in.size() * 3 + 4, '\0');
    char* src = in.data();
    char* dst = out.data();
    size_t src_left = in.size(), dst_left = out.size();
    const size_t rc = iconv(cd, &src, &src_left, &dst, &dst_left);
    iconv_close(cd);
    if (rc == size_t(-1) || src_left != 0) return false;
    out.resize(out.size() - dst_left);
    return true;
  }
  return false;
}

bool write_console_text(std::FILE* stream, std::string_view text) {
  std::string converted;
  if (isatty(fileno(stream)) && locale_is_utf8() && sjis_to_utf8(text, converted))
    text = converted;
  return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}

}  // namespace zaf
