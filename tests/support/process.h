// Runs a built program the way a user would and captures everything it shows.
#pragma once

#include <string>
#include <vector>

namespace zaftest {

struct RunResult {
  int status = -1;     // exit status, or 128 + signal number
  std::string out;     // standard output, byte for byte
  std::string err;     // standard error, byte for byte
};

// Folder of the built programs (build/bin).
std::string bin_dir();

// Runs bin_dir()/program with args in the folder cwd, standard input from /dev/null.
RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const std::string& cwd);

// As run_program, with standard output and standard error going into one pipe, as on a
// console: out holds both streams in the order the program wrote them; err stays empty.
RunResult run_program_merged(const std::string& program, const std::vector<std::string>& args,
                             const std::string& cwd);

}  // namespace zaftest
