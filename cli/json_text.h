// Texts as JSON strings for the extra tools' --json summaries. Names and messages come as
// bytes: file names in any encoding, the converters' messages in Shift_JIS. A JSON document
// must be UTF-8, so whatever is not well-formed UTF-8 is converted first.
#pragma once

#include <string>
#include <string_view>

namespace zaf::cli {

// Whether text is well-formed UTF-8: no overlong forms, no surrogates, nothing above
// U+10FFFF, no sequence cut short.
bool is_utf8(std::string_view text);

// text as a JSON string, quotes included. UTF-8 stays as it is; other text is read as
// Shift_JIS when it converts, else each byte above 0x7F becomes U+FFFD. Quotes, backslashes
// and control characters are escaped.
std::string json_string(std::string_view text);

}  // namespace zaf::cli
