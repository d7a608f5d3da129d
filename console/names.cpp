/*
 * Treats names as plain text: one search finds the last separator or dot, and only if it is a dot
 * does the last path element have an extension.
 */
#include "console/names.h"

#include "console/files.h"

namespace zaf {

namespace {

constexpr std::string_view kSeparators = "\\/:";
constexpr std::string_view kSeparatorsOrDot = ".\\/:";

}  // namespace

std::string with_default_extension(std::string_view name, std::string_view ext) {
  size_t last = name.find_last_of(kSeparatorsOrDot);
  std::string result(name);
  // In "A:DIR.X\CLIP" the search stops at the '\', so the directory's dot does not count and ext
  // is added.
  if (last == std::string_view::npos || name[last] != '.') result += ext;
  return result;
}

std::string output_name_for(std::string_view opened_input, std::string_view ext) {
  size_t last = opened_input.find_last_of(kSeparatorsOrDot);
  std::string stem(opened_input);
  if (last != std::string_view::npos && opened_input[last] == '.') stem.resize(last);
  stem += ext;
  size_t sep = stem.find_last_of(kSeparators);
  return sep == std::string::npos ? stem : stem.substr(sep + 1);
}

std::FILE* open_kom_input(const std::string& name, std::string& opened) {
  if (std::FILE* f = open_input_file(name.c_str())) {
    opened = name;
    return f;
  }
  // Tried only after the plain name fails; if this fails too, opened keeps its old value.
  std::string with_ext = name + std::string(kKomExtension);
  if (std::FILE* f = open_input_file(with_ext.c_str())) {
    opened = with_ext;
    return f;
  }
  return nullptr;
}

}  // namespace zaf
