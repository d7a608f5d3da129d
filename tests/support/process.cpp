/*
 * Runs a built program to its end and captures its output through pipes. Both run functions start
 * it with spawn, close their own copies of the write ends, read until end of file and only then
 * reap the child. That order matters: waiting first could hang on a child blocked by a full pipe.
 * There is no timeout, so a program that does not end holds up its caller.
 */
#include "tests/support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace zaftest {

namespace {

// Starts bin_dir()/program in cwd with standard input from /dev/null and standard output
// and error on the given descriptors; returns the child's pid.
pid_t spawn(const std::string& program, const std::vector<std::string>& args,
            const std::string& cwd, int out_fd, int err_fd) {
  const std::string path = bin_dir() + "/" + program;
  pid_t pid = fork();
  if (pid == 0) {
    int null_in = open("/dev/null", O_RDONLY);
    // The pipes are close-on-exec, but descriptors made by dup2 are not, so just 0, 1 and 2 carry
    // them into the program.
    dup2(null_in, 0);
    dup2(out_fd, 1);
    dup2(err_fd, 2);
    if (chdir(cwd.c_str()) != 0) _exit(126);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  return pid;
}

int wait_status(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

std::string bin_dir() {
  // The environment variable takes precedence over the compile-time macro of the same name.
  if (const char* dir = std::getenv("ZAF_BIN_DIR")) return dir;
  return ZAF_BIN_DIR;
}

RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const std::string& cwd) {
  int out_pipe[2], err_pipe[2];
  if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0) return {};
  const pid_t pid = spawn(program, args, cwd, out_pipe[1], err_pipe[1]);
  // While the parent held a write end, the reads below would not see end of file.
  close(out_pipe[1]);
  close(err_pipe[1]);

  // Both pipes are drained together, so a program that fills one cannot block on it.
  RunResult result;
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open_fds = 2;
  while (open_fds > 0) {
    if (poll(fds, 2, -1) < 0) break;
    for (int i = 0; i < 2; ++i) {
      // POLLHUP can arrive with data still buffered, so it leads to a read as well; the pipe
      // counts as finished when read returns no bytes.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buf[4096];
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, size_t(n));
      } else {
        close(fds[i].fd);
        // poll ignores entries with a negative descriptor, so the other pipe can go on alone.
        fds[i].fd = -1;
        --open_fds;
      }
    }
  }
  result.status = wait_status(pid);
  return result;
}

RunResult run_program_merged(const std::string& program, const std::vector<std::string>& args,
                             const std::string& cwd) {
  int both[2];
  if (pipe2(both, O_CLOEXEC) != 0) return {};
  // One pipe for both streams keeps their order and makes a plain blocking read loop enough.
  const pid_t pid = spawn(program, args, cwd, both[1], both[1]);
  close(both[1]);

  RunResult result;
  char buf[4096];
  for (ssize_t n; (n = read(both[0], buf, sizeof buf)) > 0;) result.out.append(buf, size_t(n));
  close(both[0]);
  result.status = wait_status(pid);
  return result;
}

}  // namespace zaftest
