// kom2zaf's command line: options and one name in any order. An option is '-' or '/', a
// letter of either case and, for most letters, a value written right after it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "formats/kom.h"

namespace kom2zaf {

constexpr int16_t kDefaultWeight = 16;
constexpr int16_t kDefaultBlackLevel = 4;
constexpr int16_t kDefaultWhiteLevel = 4;
constexpr int16_t kDefaultEndBound = zaf::kMaxFrames;

struct Settings {
  int16_t green_weight = kDefaultWeight;  // -g
  int16_t red_weight = kDefaultWeight;    // -r
  int16_t blue_weight = kDefaultWeight;   // -b
  int16_t black_level = kDefaultBlackLevel;  // -k
  int16_t white_level = kDefaultWhiteLevel;  // -w
  int16_t start_frame = 0;                   // -s: first frame index converted
  int16_t end_bound = kDefaultEndBound;      // -eN sets N + 1 (wrapping): one past the last
  bool no_header = false;                    // -h
  std::string input_name;                    // the last name given, kept whole
};

// Reads the arguments after the program name into settings, printing each option's line
// to console as soon as it is read. Returns false where the usage text is due: no
// arguments, an option letter that is none of h e s g r b w k (a lone '-' included; the
// arguments after it are not read), or no name at all.
bool parse_command_line(std::span<const char* const> args, Settings& settings,
                        std::FILE* console);

}  // namespace kom2zaf
