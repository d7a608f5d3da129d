// Every text kom2zaf shows on its console.
#pragma once

#include <string_view>

#include "console/messages.h"

namespace kom2zaf {

// The usage text, shown on standard error with status 0 (two double blanks in the banner).
constexpr std::string_view kUsageText =
    "kom2zaf -- KOM3 to ZAF  Format Converter  by Quenzi.\n\n";

// Fatal messages; each is shown with a newline after it, and the run ends with status 1.
// Besides these, the shared zaf::kFileNotFound, kOutputOpenError, kInputIsOutput, kNotKom3,
// kKomHeaderCutShort and kWriteError.
// "-s 又は -e パラメータの値が異状です" (the -s or -e value is wrong)
constexpr std::string_view kBadFrameBounds =
    "-s \x96\x94\x82\xcd -e "
    "\x83\x70\x83\x89\x83\x81\x81\x5b\x83\x5e\x82\xcc\x92\x6c\x82\xaa\x88\xd9\x8f\xf3\x82\xc5"
    "\x82\xb7";
constexpr std::string_view kInputTooShort = "input file too short.";
constexpr std::string_view kWeightSumZero = "weight sum (-g + -r + -b) is 0.";
constexpr std::string_view kLevelRangeZero = "black level + white level (-k + -w) is 16.";

// Option lines, printed as each option is read, with the value as written.
constexpr const char* kEndFrameLine = "end frame = %d\n";
constexpr const char* kStartFrameLine = "Start frame = %d\n";
constexpr const char* kGreenLine = "Green LEVEL = %d\n";
constexpr const char* kRedLine = "Red   LEVEL = %d\n";
constexpr const char* kBlueLine = "Blue  LEVEL = %d\n";
constexpr const char* kWhiteLine = "White LEVEL = %d\n";
constexpr const char* kBlackLine = "Black LEVEL = %d\n";

// Summary, once the header is out: fifteen newlines clear the preview's text area first.
constexpr int kSummaryNewlines = 15;
constexpr const char* kFramesLine = "frames = %d\n";
constexpr const char* kRateLine = "%0d frames/sec\n\n";
// Printed before each frame index; overwrites itself on one line.
constexpr const char* kProgressLine = "%d\r";

}  // namespace kom2zaf
