// Console texts that several programs show, each written once. Japanese texts are Shift_JIS
// bytes, with the UTF-8 text in a comment beside them. Every program adds its own newline.
#pragma once

namespace zaf {

// Opening and creating the files of the converters.
constexpr const char* kFileNotFound = "file not found.";  // the capture name and its .KOM
constexpr const char* kInputNotFound = "Input file not found.";
constexpr const char* kOutputOpenError = "Output file open error.";
constexpr const char* kInputIsOutput = "Input and output are the same file.";
constexpr const char* kWriteError = "file write error.";

// このファイルは <format> 形式ではありません。 (this file is not in <format> format)
#define ZAF_NOT_IN_FORMAT(format)                                 \
  "\x82\xb1\x82\xcc\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcd " format \
  " \x8c\x60\x8e\xae\x82\xc5\x82\xcd\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81\x42"
constexpr const char* kNotKom3 = ZAF_NOT_IN_FORMAT("KOM3");
constexpr const char* kNotZaf3 = ZAF_NOT_IN_FORMAT("ZAF3");
constexpr const char* kNotZaf4 = ZAF_NOT_IN_FORMAT("ZAF4");
#undef ZAF_NOT_IN_FORMAT

constexpr const char* kKomHeaderCutShort = "KOM header is cut short.";
// A header count of 32768 or more, which the count field, read signed, holds as negative.
constexpr const char* kFrameCountOutOfRange = "frame count is out of range (0..32767).";

// The sound decoders' command lines (source and destination).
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
constexpr const char* kSourceIsDest = "Source and destination are the same file.";

}  // namespace zaf
