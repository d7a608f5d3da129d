// Command-line helpers every program shares.
#pragma once

#include <cstddef>
#include <span>

namespace zaf {

// The arguments after the program name; none when the system passes no name at all.
inline std::span<const char* const> program_arguments(int argc, char** argv) {
  return {argv + (argc > 0), std::size_t(argc > 0 ? argc - 1 : 0)};
}

// An argument starting with '-' or '/' is an option (a lone '-' or '/' too), never a name.
inline bool is_option(const char* arg) { return arg[0] == '-' || arg[0] == '/'; }

}  // namespace zaf
