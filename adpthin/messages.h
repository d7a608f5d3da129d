// Every text adpthin shows, all on standard output, in Shift_JIS where Japanese.
#pragma once

namespace adpthin {

// Shown with status 0, by both builds alike.
constexpr const char* kUsage = "usage : adpthin <source file> <dest file>\n\n";

// Fatal messages, each followed by a newline; status 1.
// ファイルの指定が違います (the files are given wrongly)
constexpr const char* kTooManyNames =
    "\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcc\x8e\x77\x92\xe8\x82\xaa\x88\xe1\x82\xa2\x82\xdc"
    "\x82\xb7";
// 読み込むファイルがオープンできません。 (the file to read cannot be opened)
constexpr const char* kSourceOpenError =
    "\x93\xc7\x82\xdd\x8d\x9e\x82\xde\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x83\x49\x81\x5b"
    "\x83\x76\x83\x93\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x81\x42";
// 書き込むファイルがオープンできません。 (the file to write cannot be opened)
constexpr const char* kDestOpenError =
    "\x8f\x91\x82\xab\x8d\x9e\x82\xde\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x83\x49\x81\x5b"
    "\x83\x76\x83\x93\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x81\x42";
constexpr const char* kSameFile = "Source and destination are the same file.";
constexpr const char* kWriteError = "file write error.";

}  // namespace adpthin
