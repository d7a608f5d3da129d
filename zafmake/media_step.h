// The kommake command that makes a media file into the capture the chain reads: the clip's
// sound rate, the picture options, and the piece --start and --end pick, which kommake
// alone can place (its frames count at the rate kommake plans for the file).
#pragma once

#include <string>
#include <vector>

#include "zafmake/command_line.h"

namespace zafmake {

std::vector<std::string> kommake_args(const Settings& settings, const std::string& media,
                                      const std::string& capture);

// A message of kommake's with its options by zafmake's names: kommake's --clip-rate is
// zafmake's --rate, and a still picture's length is given with --duration or --end.
std::string in_zafmake_terms(std::string message);

}  // namespace zafmake
