// Writing the converters' messages. They are held as Shift_JIS bytes, which stored scripts
// and logs expect; on a terminal whose locale uses UTF-8 they are shown converted to UTF-8,
// so that they read as Japanese there. Into a file or a pipe the bytes go out unchanged.
#pragma once

#include <cstdio>
#include <string_view>

namespace zaf {

// Whether a locale name ("ja_JP.UTF-8", "C.utf8") uses UTF-8 as its character set.
bool names_utf8_charset(std::string_view locale);

// Whether the environment's character-type locale uses UTF-8: the first of LC_ALL,
// LC_CTYPE and LANG that is set and not empty decides. The program's own locale (its
// number reading included) is not touched.
bool locale_is_utf8();

// text as UTF-8 in out, converted from Shift_JIS (code page 932, which also has
// the marks some texts use). False, leaving out unspecified, when text does not convert.
bool sjis_to_utf8(std::string_view text, std::string& out);

// Writes text to stream: converted to UTF-8 when stream is a terminal and the locale uses
// UTF-8, else byte for byte. Returns whether every byte was handed to the stream.
bool write_console_text(std::FILE* stream, std::string_view text);

}  // namespace zaf
