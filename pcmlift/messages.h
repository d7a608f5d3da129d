// Every text pcmlift shows. All go to standard error and end the run with status 1, with
// the fatal message's own newline after them.
#pragma once

namespace pcmlift {

// The banner ends in two newlines; with the fatal message's own, three.
constexpr const char* kUsage = "pcmlift -- PCM pick up from KOM3  by Quenzi.\n\n";

constexpr const char* kFileNotFound = "file not found.";
constexpr const char* kOutputOpenError = "Output file open error.";
constexpr const char* kSameFile = "Input and output are the same file.";
// このファイルは KOM3 形式ではありません。 (this file is not in KOM3 format)
constexpr const char* kNotKom3 =
    "\x82\xb1\x82\xcc\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcd KOM3 "
    "\x8c\x60\x8e\xae\x82\xc5\x82\xcd\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81\x42";
constexpr const char* kHeaderCutShort = "KOM header is cut short.";
constexpr const char* kInputError = "Input file error.";
constexpr const char* kWriteError = "file write error.";

}  // namespace pcmlift
