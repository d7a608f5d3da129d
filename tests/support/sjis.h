// Shift_JIS bytes of a UTF-8 text, so that the expected console texts can be written
// readably and checked independently of the escaped bytes in the program.
#pragma once

#include <iconv.h>

#include <string>

namespace zaftest {

inline std::string sjis(const std::string& utf8) {
  iconv_t cd = iconv_open("SHIFT_JIS", "UTF-8");
  if (cd == iconv_t(-1)) return "(no Shift_JIS converter)";
  std::string in = utf8, out(utf8.size() * 2 + 8, '\0');
  char* src = in.data();
  char* dst = out.data();
  size_t src_left = in.size(), dst_left = out.size();
  const size_t rc = iconv(cd, &src, &src_left, &dst, &dst_left);
  iconv_close(cd);
  if (rc == size_t(-1)) return "(not convertible)";
  out.resize(out.size() - dst_left);
  return out;
}

}  // namespace zaftest
