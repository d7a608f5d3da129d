/*
 * Starts a private Xvfb and runs shell commands against it. start learns the display number
 * through a pipe, tool passes it on as DISPLAY, and the destructor stops the server, so start has
 * to succeed before tool is used.
 */
#include "tests/support/x_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/child_process.h"

namespace zaftest {
namespace {

constexpr int kServerStartMs = 20000;

}  // namespace

bool on_path(const std::string& name) { return !find_program(name).empty(); }

std::string x_tools_missing() {
  for (const char* tool : {"Xvfb", "xdotool", "xwd", "timeout"})
    if (!on_path(tool))
      return "needs Xvfb, xdotool and xwd (Debian packages xvfb, xdotool, x11-apps)";
  return "";
}

std::string XServer::start() {
  // A plain pipe without close-on-exec: Xvfb inherits the write end and is told its number.
  int ready[2];
  if (pipe(ready) != 0) return "no pipe";
  pid_ = fork();
  if (pid_ < 0) return "cannot fork";
  if (pid_ == 0) {
    close(ready[0]);
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, 1);
    dup2(quiet, 2);
    const std::string fd = std::to_string(ready[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
           "tcp", "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  // With this copy closed, an Xvfb that exits early ends the read at once instead of using up the
  // timeout.
  close(ready[1]);
  // The server writes its display number once it takes clients.
  pollfd p{ready[0], POLLIN, 0};
  // "99" and a newline give display ":99". The timeout applies to each byte.
  std::string number;
  char c;
  while (poll(&p, 1, kServerStartMs) > 0 && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
  close(ready[0]);
  if (number.empty()) return "Xvfb gave no display number";
  display_ = ":" + number;
  return "";
}

XServer::~XServer() {
  // With pid -1, kill would signal every process it may reach.
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

std::string XServer::tool(const std::string& command, int* status) const {
  return shell_output("DISPLAY=" + display_ + " timeout 10 " + command + " 2>/dev/null", status);
}

}  // namespace zaftest
