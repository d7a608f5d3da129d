// A virtual X server of a test's own and the X tools run against it, for the tests of
// programs that open a window.
#pragma once

#include <sys/types.h>

#include <string>

namespace zaftest {

// Whether a program of that name is on PATH.
bool on_path(const std::string& name);

// "" when Xvfb, xdotool, xwd and timeout are all on PATH, else the reason to skip.
std::string x_tools_missing();

// Xvfb on a display it picks itself; stopped when this ends.
class XServer {
 public:
  XServer() = default;
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  ~XServer();
  // "" once the server takes clients, else why not.
  std::string start();
  const std::string& display() const { return display_; }
  // Runs a shell command line with the server as its display, for at most ten seconds;
  // returns its standard output, and its exit status in status.
  std::string tool(const std::string& command, int* status = nullptr) const;

 private:
  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace zaftest
