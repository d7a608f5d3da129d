#include "command_line.h"

#include "formats/files.h"

namespace adpthin {

namespace {

constexpr size_t kMinArguments = 2;

bool is_option(const char* arg) { return arg[0] == '-' || arg[0] == '/'; }

}  // namespace

ArgumentsStatus read_arguments(std::span<const char* const> args, Settings& settings,
                               Files& files) {
  if (args.size() < kMinArguments) return ArgumentsStatus::usage;
  int names = 0;
  for (const char* arg : args) {
    if (is_option(arg)) {
      switch (arg[1]) {  // anything after the letter is ignored
        case 'C': case 'c': settings.drift = false; break;
        case 'Z': case 'z': settings.step_down = true; break;
        default: return ArgumentsStatus::usage;  // a lone '-' or '/' included
      }
    } else if (names == 0) {
      files.source = zaf::open_input_file(arg);
      if (files.source == nullptr) return ArgumentsStatus::source_open_error;
      ++names;
    } else if (names == 1) {
      if (zaf::is_same_file(files.source, arg)) return ArgumentsStatus::same_file;
      files.dest = std::fopen(arg, "wb");
      if (files.dest == nullptr) return ArgumentsStatus::dest_open_error;
      ++names;
    } else {
      return ArgumentsStatus::too_many_names;
    }
  }
  return names == 2 ? ArgumentsStatus::ok : ArgumentsStatus::usage;
}

}  // namespace adpthin
