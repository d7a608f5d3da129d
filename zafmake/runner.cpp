#include "zafmake/runner.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <signal.h>

#include <cerrno>
#include <chrono>
#include <cstring>

extern char** environ;

namespace zafmake {

namespace {

// Reads "N\r" and "N/TOTAL\r" counters out of a stream of standard output as it arrives.
class CounterReader {
 public:
  explicit CounterReader(const OnCounter& on_counter) : on_counter_(on_counter) {}
  void feed(const char* data, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      const char c = data[i];
      Number& number = slash_ ? total_ : frame_;
      if (c >= '0' && c <= '9' && number.digits < 12) {
        number.value = number.value * 10 + (c - '0');
        ++number.digits;
        continue;
      }
      if (c == '/' && !slash_ && frame_.digits > 0) {
        slash_ = true;
        continue;
      }
      if (c == '\r' && frame_.digits > 0 && (!slash_ || total_.digits > 0) && on_counter_)
        on_counter_(frame_.value, total_.value);
      frame_ = total_ = {};
      slash_ = false;
    }
  }

 private:
  struct Number {
    long value = 0;
    int digits = 0;
  };
  const OnCounter& on_counter_;
  Number frame_, total_;
  bool slash_ = false;
};

constexpr int kPollMs = 100;
constexpr std::chrono::seconds kGraceAfterStop{1};

bool is_stop_signal(int signal_number) {
  return signal_number == SIGINT || signal_number == SIGTERM || signal_number == SIGHUP;
}

// What the child does between fork and exec, with async-signal-safe calls only (another
// thread may hold a lock the child would wait on for ever). Returns only on a failure, with
// its errno.
int become_program(const char* path, char* const* argv, const char* cwd, int out, int err,
                   int& report, pid_t parent, const sigset_t& mask) {
  // zafmake's handlers (which remove the scratch folders) are not the program's: each signal
  // zafmake handles goes back to its default, as exec would do; an ignored one stays ignored.
  for (int s = 1; s < NSIG; ++s) {
    struct sigaction action {};
    if (s == SIGKILL || s == SIGSTOP || sigaction(s, nullptr, &action) != 0) continue;
    if (action.sa_handler != SIG_IGN && action.sa_handler != SIG_DFL) {
      action = {};
      action.sa_handler = SIG_DFL;
      sigaction(s, &action, nullptr);
    }
  }
  // The program dies with the thread that started it, which lives until the program ends:
  // killed outright, zafmake leaves no program running on. A parent gone already before
  // this took hold would never send the signal.
  if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) return errno;
  if (getppid() != parent) return ESRCH;
  const int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (null < 0) return errno;
  if (dup2(null, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) return errno;
  // Nothing else reaches the program: not the files other inputs' workers have open at that
  // moment (a temporary output, a capture being trimmed), nor what zafmake itself inherited.
  // The report pipe, close-on-exec, goes to 3 and stays until the exec.
  if (report != 3) {
    if (dup3(report, 3, O_CLOEXEC) < 0) return errno;
    report = 3;
  }
  closefrom(4);
  if (chdir(cwd) != 0) return errno;
  sigprocmask(SIG_SETMASK, &mask, nullptr);
  execve(path, argv, environ);
  return errno;
}

// Starts path as a child with standard output and error on out and err; 0, or the errno of
// why it could not start. fork and exec rather than posix_spawn, for the parent-death signal.
int start_child(const std::string& path, std::vector<char*>& argv, const std::string& cwd,
                int out, int err, pid_t& pid) {
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return errno;
  // No signal handler runs in the child before its own are back to the defaults.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  const pid_t parent = getpid();
  pid = fork();
  if (pid == 0) {
    close(report[0]);
    int to_parent = report[1];
    const int failure =
        become_program(path.c_str(), argv.data(), cwd.c_str(), out, err, to_parent, parent, before);
    if (write(to_parent, &failure, sizeof failure) < 0) _exit(126);
    _exit(127);
  }
  const int fork_errno = errno;
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  close(report[1]);
  if (pid < 0) {
    close(report[0]);
    return fork_errno;
  }
  // The pipe closes at the exec; an errno comes through it when the program did not start.
  int failure = 0;
  ssize_t n = 0;
  while ((n = read(report[0], &failure, sizeof failure)) < 0 && errno == EINTR) {
  }
  close(report[0]);
  if (n != ssize_t(sizeof failure)) return 0;
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
  return failure != 0 ? failure : ECHILD;
}

struct Pipe {
  int read = -1, write = -1;
  bool open() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    read = fds[0];
    write = fds[1];
    return true;
  }
  void close_all() {
    if (read >= 0) close(read);
    if (write >= 0) close(write);
    read = write = -1;
  }
};

}  // namespace

ToolRun run_tool(const std::string& path, const std::vector<std::string>& args,
                 const std::string& cwd, const OnCounter& on_counter,
                 const StopSignal& stop_signal) {
  ToolRun run;
  Pipe out, err;
  if (!out.open() || !err.open()) {
    run.start_error = std::strerror(errno);
    out.close_all();
    err.close_all();
    return run;
  }
  const std::string name = path.substr(path.rfind('/') + 1);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(name.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  pid_t pid = -1;
  const int start_errno = start_child(path, argv, cwd, out.write, err.write, pid);
  close(out.write);
  close(err.write);
  out.write = err.write = -1;
  if (start_errno != 0) {
    run.start_error = std::strerror(start_errno);
    out.close_all();
    err.close_all();
    return run;
  }
  run.started = true;

  // Both pipes are drained together, so a program that fills one cannot stall on it.
  CounterReader counters(on_counter);
  pollfd fds[2] = {{out.read, POLLIN, 0}, {err.read, POLLIN, 0}};
  out.read = err.read = -1;  // from here on the poll list owns them
  std::string* sinks[2] = {&run.out, &run.err};
  int open_fds = 2;
  int passed_on = 0;
  std::chrono::steady_clock::time_point passed_at;
  bool killed = false;
  while (open_fds > 0) {
    if (passed_on == 0 && stop_signal) {
      passed_on = stop_signal();
      if (passed_on != 0) {
        kill(pid, passed_on);
        passed_at = std::chrono::steady_clock::now();
      }
    } else if (passed_on != 0 && !killed &&
               std::chrono::steady_clock::now() - passed_at > kGraceAfterStop) {
      kill(pid, SIGKILL);  // one that ignores the signal, or is stuck
      killed = true;
    }
    const int ready = poll(fds, 2, kPollMs);
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, size_t(n));
        if (i == 0) counters.feed(buffer, size_t(n));
      } else if (n == 0 || errno != EINTR) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_fds;
      }
    }
  }
  // Each read end is closed once (closing one twice could close another thread's
  // descriptor that took the same number).
  for (pollfd& p : fds)
    if (p.fd >= 0) close(p.fd);
  int status = 0;
  pid_t waited = -1;
  while ((waited = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
  }
  if (waited < 0)  // its end is unknown: never taken for a success
    run.status = -1;
  else
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.interrupted = passed_on != 0 || (run.status > 128 && is_stop_signal(run.status - 128));
  return run;
}

std::vector<std::string> message_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  // A bare number ("N", "N/TOTAL") is a frame counter, not a message.
  const auto end_line = [&] {
    if (!line.empty() && line.find_first_not_of("0123456789/ ") != std::string::npos)
      lines.push_back(line);
    line.clear();
  };
  for (char c : text) {
    if (c == '\n' || c == '\r')
      end_line();
    else
      line += c;
  }
  end_line();
  return lines;
}

std::string last_message(const std::string& text) {
  const std::vector<std::string> lines = message_lines(text);
  return lines.empty() ? std::string() : lines.back();
}

}  // namespace zafmake
