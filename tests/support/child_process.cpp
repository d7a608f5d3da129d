/*
 * Forks and executes a program, then gathers its exit status and output. start_child returns a
 * Child with the pid and any pseudo-terminal descriptors; wait_child polls it through
 * child_running, draining the terminal as it goes, then reads the output files and closes the
 * descriptors. A Child gives its result once, because wait_child resets pid to -1 and a second
 * call returns a default ChildResult. shell_output takes a separate path through popen but reports
 * its status through the same decode_status.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "tests/support/files.h"

namespace zaftest {
namespace {

// Follows the shell's convention: exit code 3 gives 3, and death by SIGKILL (signal 9) gives 128 +
// 9 = 137.
int decode_status(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string text_of(const std::string& path) {
  Bytes bytes = read_file(path);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

void sleep_ms(int ms) {
  // tv_nsec has to stay below one billion, hence the split: 1500 ms becomes 1 s and 500000000 ns.
  timespec t{ms / 1000, long(ms % 1000) * 1000000L};
  nanosleep(&t, nullptr);
}

Child start_child(const ChildSetup& setup, const std::string& out_path,
                  const std::string& err_path) {
  Child child;
  child.out_path = out_path;
  child.err_path = err_path;
  int terminal_side = -1;
  termios raw{};
  cfmakeraw(&raw);
  // If no pseudo-terminal can be opened, the Child goes back with pid -1, which wait_child turns
  // into status -1.
  if ((setup.terminal_input || setup.terminal_errors) &&
      openpty(&child.terminal, &terminal_side, nullptr, setup.terminal_errors ? &raw : nullptr,
              nullptr) != 0)
    return child;

  child.pid = fork();
  if (child.pid == 0) {
    setsid();
    // A relative input path is joined to cwd by hand because the open comes before the chdir
    // below. The output paths are used as given, so relative ones start from the parent's folder.
    const std::string input = setup.input_path.empty() ? "/dev/null"
                              : setup.input_path[0] == '/' ? setup.input_path
                                                           : setup.cwd + "/" + setup.input_path;
    int in = setup.terminal_input ? terminal_side : open(input.c_str(), O_RDONLY);
    int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = setup.terminal_errors ? terminal_side
                                    : open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // _exit leaves without flushing the stdio buffers copied from the parent, which would write
    // their contents twice.
    if (in < 0 || out < 0 || err < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (child.terminal >= 0) close(child.terminal);
    for (const std::string& name : setup.env_unset) unsetenv(name.c_str());
    // putenv keeps the pointer instead of copying; the strings in setup last until execv replaces
    // the process. A name in both lists ends up set, as unsetting comes first.
    for (const std::string& pair : setup.env_set) putenv(const_cast<char*>(pair.c_str()));
    if (chdir(setup.cwd.c_str()) != 0) _exit(126);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(setup.path.c_str()));
    for (const std::string& a : setup.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(setup.path.c_str(), argv.data());
    _exit(127);
  }
  // Held open while the program's output is read: nothing it wrote is lost when it ends.
  if (setup.terminal_errors) {
    child.terminal_side = terminal_side;
    // Non-blocking, so that drain_terminal's read fails at once when nothing is waiting instead of
    // stalling the timeout loop.
    fcntl(child.terminal, F_SETFL, fcntl(child.terminal, F_GETFL) | O_NONBLOCK);
  } else if (terminal_side >= 0) {
    close(terminal_side);
  }
  return child;
}

namespace {

// Takes what the pseudo-terminal holds now, when the program's standard error is on it.
void drain_terminal(Child& child) {
  // terminal_side is kept only for terminal_errors; a pseudo-terminal used just for input is not
  // read.
  if (child.terminal_side < 0) return;
  char buf[4096];
  ssize_t n = 0;
  while ((n = read(child.terminal, buf, sizeof buf)) > 0) child.terminal_text.append(buf, size_t(n));
}

}  // namespace

bool child_running(Child& child) {
  if (child.pid <= 0 || child.ended) return false;
  // WNOHANG returns 0 while the child runs. Once it has been reaped, ended stops a second waitpid
  // on the same pid.
  if (waitpid(child.pid, &child.raw_status, WNOHANG) == child.pid) child.ended = true;
  return !child.ended;
}

ChildResult wait_child(Child& child, int timeout_ms) {
  ChildResult result;
  if (child.pid <= 0) return result;
  for (int waited = 0; child_running(child); waited += 10) {
    // Drained on every pass, since a child that fills the pseudo-terminal's buffer would block in
    // its write and not end.
    drain_terminal(child);
    if (waited >= timeout_ms) {
      result.timed_out = true;
      kill(child.pid, SIGKILL);
      // Blocks until the killed child is reaped, so raw_status is filled before it is decoded.
      waitpid(child.pid, &child.raw_status, 0);
      child.ended = true;
      break;
    }
    sleep_ms(10);
  }
  result.status = decode_status(child.raw_status);
  child.pid = -1;
  // Picks up what was written after the last pass; it has to come before the descriptors are
  // closed.
  drain_terminal(child);
  result.out = text_of(child.out_path);
  result.err = child.terminal_side >= 0 ? child.terminal_text : text_of(child.err_path);
  if (child.terminal_side >= 0) close(child.terminal_side);
  if (child.terminal >= 0) close(child.terminal);
  child.terminal = child.terminal_side = -1;
  return result;
}

ChildResult run_child(const ChildSetup& setup, const std::string& scratch, int timeout_ms) {
  Child child = start_child(setup, scratch + "/stdout", scratch + "/stderr");
  return wait_child(child, timeout_ms);
}

std::string find_program(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  // For "/a:/b" (size 5) start takes the values 0 and 3, then 6, which ends the loop.
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(start, end - start) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

std::string shell_output(const std::string& command, int* status) {
  std::string text;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) {
    if (status) *status = -1;
    return text;
  }
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) text.append(buf, n);
  int raw = pclose(pipe);
  if (status) *status = raw == -1 ? -1 : decode_status(raw);
  return text;
}

}  // namespace zaftest
