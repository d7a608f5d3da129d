// File-name rules shared by the tools. Names are kept whole, whatever their length.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace zaf {

constexpr std::string_view kKomExtension = ".KOM";
constexpr std::string_view kZafExtension = ".ZAF";
constexpr std::string_view kPcmExtension = ".PCM";

// Appends ext unless the last path element (after the last '\', '/' or ':') holds a '.'.
std::string with_default_extension(std::string_view name, std::string_view ext);

// From the input name as opened: cut at the extension's '.', if the last path element has
// one, append ext, and keep only the last path element, so the output lands in the
// current directory ("D:\CAP\TAKE1.KOM" -> "TAKE1.ZAF", "A:DIR.X\CLIP" -> "CLIP.ZAF").
std::string output_name_for(std::string_view opened_input, std::string_view ext);

// Opens name for binary reading, or else name + ".KOM" (whatever extension name has).
// Sets opened to the name that opened; returns nullptr when neither does.
std::FILE* open_kom_input(const std::string& name, std::string& opened);

}  // namespace zaf
