// zafplay or another program of build/bin running in the background for the playback
// tests, with the settings of its environment given as a list; killed if it still runs
// when this ends.
#pragma once

#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/process.h"

namespace zafplay_test {

class Background {
 public:
  // env: NAME=VALUE sets a variable of the test's environment for the program, a bare
  // NAME removes one. Standard input is /dev/null; standard output and error go into
  // files in the folder scratch.
  Background(const std::string& program, const std::vector<std::string>& args,
             const std::string& cwd, const std::vector<std::string>& env,
             const std::string& scratch);
  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;
  ~Background();
  bool running();
  // Waits up to timeout_ms for the end, then kills it; timed_out tells which.
  zaftest::RunResult finish(int timeout_ms, bool& timed_out);

 private:
  zaftest::Child child_;
};

}  // namespace zafplay_test
