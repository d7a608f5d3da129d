// Every text adpdec shows, all on standard output, in Shift_JIS where Japanese.
#pragma once

#include "console/messages.h"

namespace adpdec {

// Shown with status 0. Twelve lines, the last one empty.
constexpr const char* kUsage =
    // 使い方：adpdec [switch] <source file> <dest file>
    "\x8e\x67\x82\xa2\x95\xfb\x81\x46" "adpdec [switch] <source file> <dest file>\n"
    "\n"
    // ADPCM形式のファイルをPCMにコンバートします。
    "  ADPCM\x8c\x60\x8e\xae\x82\xcc\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xf0PCM\x82\xc9\x83\x52"
    "\x83\x93\x83\x6f\x81\x5b\x83\x67\x82\xb5\x82\xdc\x82\xb7\x81\x42\n"
    // switch : -Vn  音量を上げる　　　　( n : 倍率 )   (four ideographic spaces)
    "  switch : -Vn  \x89\xb9\x97\xca\x82\xf0\x8f\xe3\x82\xb0\x82\xe9\x81\x40\x81\x40\x81\x40\x81\x40"
    "( n : \x94\x7b\x97\xa6 )\n"
    // -In  録音した時の周波数  ( n : 周波数 )
    "           -In  \x98\x5e\x89\xb9\x82\xb5\x82\xbd\x8e\x9e\x82\xcc\x8e\xfc\x94\x67\x90\x94  "
    "( n : \x8e\xfc\x94\x67\x90\x94 )\n"
    // -Fn  再生する時の周波数　( n : 周波数 )   (one ideographic space)
    "           -Fn  \x8d\xc4\x90\xb6\x82\xb7\x82\xe9\x8e\x9e\x82\xcc\x8e\xfc\x94\x67\x90\x94\x81\x40"
    "( n : \x8e\xfc\x94\x67\x90\x94 )\n"
    // -C   中央値を波形の中心にしない
    "           -C   \x92\x86\x89\x9b\x92\x6c\x82\xf0\x94\x67\x8c\x60\x82\xcc\x92\x86\x90\x53\x82\xc9"
    "\x82\xb5\x82\xc8\x82\xa2\n"
    // -4   4bit PCM へ変換（省略時 8bit）   (full-width parentheses)
    "           -4   4bit PCM \x82\xd6\x95\xcf\x8a\xb7\x81\x69\x8f\xc8\x97\xaa\x8e\x9e 8bit\x81\x6a\n"
    // 周波数は、省略すると 15.6 kHz になります。
    "        \x8e\xfc\x94\x67\x90\x94\x82\xcd\x81\x41\x8f\xc8\x97\xaa\x82\xb7\x82\xe9\x82\xc6 15.6 kHz "
    "\x82\xc9\x82\xc8\x82\xe8\x82\xdc\x82\xb7\x81\x42\n"
    "\n"
    "             Programed by Quenzi\n"
    "\n";

// Fatal messages, each followed by a newline; status 1. The others are shared with
// adpthin: zaf::sound_args_message for the command line, and zaf::kWriteError.
constexpr const char* kValueOutOfRange = "Values of -V, -I and -F must be from 0 to below 128.";
constexpr const char* kRateOutOfRange =
    "The playback rate (-F) must be more than 1/128 and at most 256 times the recorded rate "
    "(-I).";

}  // namespace adpdec
