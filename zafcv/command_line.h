// zafcv's command line: [-Mn] [-Ln] <input name> <output name>, options anywhere, '-' or '/'
// before a letter of either case, the value written right after the letter.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace zafcv {

constexpr int16_t kMinMode = 0, kMaxMode = 2, kDefaultMode = 0;
constexpr int16_t kMinLevel = 1, kMaxLevel = 4, kDefaultLevel = 1;

struct Settings {
  int16_t mode = kDefaultMode;    // 0 no filter, 1 flicker, 2 averaging
  int16_t level = kDefaultLevel;  // pixels of a byte that the filters let disagree
  std::string input_name;         // both with ".ZAF" added when the last path element has no '.'
  std::string output_name;
};

// Reads the arguments after the program name into settings. Returns false where the usage
// text is due: no arguments, an unknown or missing option letter, a value out of range, or
// other than exactly two names.
bool parse_command_line(std::span<const char* const> args, Settings& settings);

}  // namespace zafcv
