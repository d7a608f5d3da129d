// A virtual X server of a test's own, the X tools run against it, a program run in the
// background on it, and the window dumps xwd writes, for the playback tests.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/process.h"

namespace zafplay_test {

void sleep_ms(int milliseconds);

// Whether a program of that name is on PATH.
bool on_path(const std::string& name);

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

// A program of build/bin running in the background, standard input from /dev/null and
// standard output and error into files.
class Background {
 public:
  // env: NAME=VALUE sets a variable of the test's environment for the program, a bare
  // NAME removes one.
  Background(const std::string& program, const std::vector<std::string>& args,
             const std::string& cwd, const std::vector<std::string>& env,
             const std::string& scratch);
  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;
  ~Background();  // kills the program if it still runs
  bool running();
  // Waits up to timeout_ms for the end, then kills it; timed_out tells which.
  zaftest::RunResult finish(int timeout_ms, bool& timed_out);

 private:
  pid_t pid_ = -1;
  int raw_status_ = 0;
  std::string out_path_, err_path_;
};

// A window dump as 0xRRGGBB pixels, rows from the top.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// Reads an xwd dump (ZPixmap, 24 or 32 bits a pixel); "" or what is wrong with it.
std::string read_xwd(const std::vector<uint8_t>& file, Picture& picture);

}  // namespace zafplay_test
