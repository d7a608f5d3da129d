// Text in lower case, letter by letter in the C locale: for extensions and for names on file
// systems that ignore case.
#pragma once

#include <cctype>
#include <string>

namespace zaf::cli {

inline std::string lower_case(std::string text) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace zaf::cli
