// Runs a program in the background for the end-to-end tests: standard input from /dev/null,
// a file or a pseudo-terminal, standard output into a file, standard error into a file or
// onto a pseudo-terminal, extra environment.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace zaftest {

struct ChildSetup {
  std::string path;               // the program
  std::vector<std::string> args;  // after the program name
  std::string cwd;
  bool terminal_input = false;       // a pseudo-terminal on standard input, else /dev/null
  std::string input_path;            // else this file (relative to cwd) on standard input
  // Standard error on a pseudo-terminal (passing bytes as they are, no "\r\n" for "\n"):
  // what the program draws there comes back as the result's err.
  bool terminal_errors = false;
  std::vector<std::string> env_set;  // NAME=VALUE
  std::vector<std::string> env_unset;
};

struct Child {
  pid_t pid = -1;
  int terminal = -1;        // the pseudo-terminal's master side
  int terminal_side = -1;   // its other side, held open while the program's output is read
  std::string terminal_text;  // what came from the pseudo-terminal so far
  bool ended = false;
  int raw_status = 0;
  std::string out_path, err_path;
};

struct ChildResult {
  int status = -1;  // exit status, or 128 + signal number
  bool timed_out = false;
  std::string out, err;
};

// Starts the program; standard output and error go to out_path and err_path.
Child start_child(const ChildSetup& setup, const std::string& out_path,
                  const std::string& err_path);
// Whether the child is still running.
bool child_running(Child& child);
// Waits up to timeout_ms for the child to end; kills it after that.
ChildResult wait_child(Child& child, int timeout_ms);
// start_child then wait_child, with the output files in the folder scratch.
ChildResult run_child(const ChildSetup& setup, const std::string& scratch, int timeout_ms = 60000);

void sleep_ms(int milliseconds);

// The full path of a program on PATH, or "" when there is none.
std::string find_program(const std::string& name);

// Runs a shell command line and returns its standard output; status gets its exit status.
std::string shell_output(const std::string& command, int* status = nullptr);

}  // namespace zaftest
