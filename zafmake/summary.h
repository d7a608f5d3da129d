// The summary at the end of a run: one line per input (frames, frame rate, sound rate,
// duration, output size, time) or, with --json, one JSON document; and the commands
// --print-jobs writes, one self-contained shell line per input.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "zafmake/command_line.h"
#include "zafmake/inputs.h"
#include "zafmake/make.h"

namespace zafmake {

void print_summary(std::FILE* out, const std::vector<Job>& jobs,
                   const std::vector<Outcome>& outcomes);

// {"inputs": [{...}, ...], "made": N, "failed": M}. Texts that are not UTF-8 (the
// converters' Shift_JIS messages) are converted, so the document is always valid JSON.
void print_json(std::FILE* out, const std::vector<Job>& jobs,
                const std::vector<Outcome>& outcomes);

// A word for a POSIX shell: as it is when it holds only safe characters, else in single
// quotes (a quote inside written as '\'').
std::string shell_quote(const std::string& word);

// The command that makes job alone: zafmake's absolute path, the options as given, -o and
// the input as absolute paths, after "--".
std::string job_command(const std::string& zafmake_path, const Settings& settings,
                        const Job& job);

}  // namespace zafmake
