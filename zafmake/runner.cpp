#include "zafmake/runner.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <signal.h>

#include <cerrno>
#include <chrono>
#include <cstring>

extern char** environ;

namespace zafmake {

namespace {

// Reads "N\r" counters out of a stream of standard output as it arrives.
class CounterReader {
 public:
  explicit CounterReader(const std::function<void(long)>& on_counter) : on_counter_(on_counter) {}
  void feed(const char* data, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      const char c = data[i];
      if (c >= '0' && c <= '9' && digits_ < 12) {
        value_ = value_ * 10 + (c - '0');
        ++digits_;
        continue;
      }
      if (c == '\r' && digits_ > 0 && on_counter_) on_counter_(value_);
      value_ = 0;
      digits_ = 0;
    }
  }

 private:
  const std::function<void(long)>& on_counter_;
  long value_ = 0;
  int digits_ = 0;
};

constexpr int kPollMs = 100;
constexpr std::chrono::seconds kGraceAfterStop{1};

bool is_stop_signal(int signal_number) {
  return signal_number == SIGINT || signal_number == SIGTERM || signal_number == SIGHUP;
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
                 const std::string& cwd, const std::function<void(long)>& on_counter,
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

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out.write, 1);
  posix_spawn_file_actions_adddup2(&actions, err.write, 2);
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  // Nothing else reaches the program: not the files other inputs' workers have open at that
  // moment (a temporary output, a capture being trimmed), nor what zafmake itself inherited.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out.write);
  close(err.write);
  out.write = err.write = -1;
  if (spawned != 0) {
    run.start_error = std::strerror(spawned);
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

std::string last_message(const std::string& text) {
  std::string last, line;
  for (char c : text) {
    if (c == '\n' || c == '\r') {
      // A bare number is a frame counter, not a message.
      if (!line.empty() && line.find_first_not_of("0123456789 ") != std::string::npos)
        last = line;
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty() && line.find_first_not_of("0123456789 ") != std::string::npos) last = line;
  return last;
}

}  // namespace zafmake
