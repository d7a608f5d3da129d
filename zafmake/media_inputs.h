// Which files in a folder zafmake takes: captures (*.kom) and media files, known by their
// extension (any case). Named on the command line, any file is taken; in a folder, other
// files are skipped with a note.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace zafmake {

// The extensions of the video and animated-picture files taken from a folder.
constexpr std::array<std::string_view, 13> kMediaExtensions = {
    "mp4", "m4v", "mov", "mkv", "webm", "avi", "ogv", "ogg", "gif", "ts", "mpg", "flv", "wmv"};

// Whether a name ends in one of kMediaExtensions, in any case.
bool is_media_name(const std::string& path);

// The list as the help and the notes show it: "mp4, m4v, ..., wmv".
std::string media_extensions_text();

}  // namespace zafmake
