// Every text zafcv shows on its console.
#pragma once

#include <string_view>

namespace zafcv {

// The usage text; the fatal message's own newline follows it, so it ends in two empty lines.
constexpr std::string_view kUsageText =
    "zafcv -- ZAF3 to ZAF4 format converter version 2.01 by Quenzi\n"
    "\n"
    " Usage: zafcv [switch] <input name> <output name>\n"
    "\n"
    "   -Mn   mode  (0~2 , default=0)\n"
    "   -Ln   level (1~4 , default=1)\n"
    "\n";

constexpr std::string_view kInputNotFound = "Input file not found.";
constexpr std::string_view kOutputOpenError = "Output file open error.";
constexpr std::string_view kWriteError = "file write error";
// "このファイルは ZAF3 形式ではありません。" (this file is not in ZAF3 format)
constexpr std::string_view kNotZaf3 =
    "\x82\xb1\x82\xcc\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcd"
    " ZAF3 "
    "\x8c\x60\x8e\xae\x82\xc5\x82\xcd\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81\x42";
constexpr std::string_view kHeaderCutShort = "ZAF3 header is cut short.";
constexpr std::string_view kSameFile = "Input and output are the same file.";

// Printed with the frame count once the header is read.
constexpr const char* kFramesLine = "frames = %d\n";
// Printed before each frame with its 1-based number; overwrites itself on one line.
constexpr const char* kProgressCounter = "%d\r";
// Printed after a run whose input held fewer complete frames than its count.
constexpr const char* kMissingFramesWarning =
    "warning: input holds %d of %d frames; missing frames repeat the last complete one.\n";

}  // namespace zafcv
