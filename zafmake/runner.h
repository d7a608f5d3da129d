// Runs one program of the toolkit the way the chain needs it: no shell, in a given folder,
// standard input from /dev/null (never a terminal, so kom2zaf opens no window), standard
// output and error captured, and no other file of zafmake's open in it. Frame counters
// ("N\r", or "N/TOTAL\r" where the program states its total) on standard output are
// reported as they come, for the progress line. The program
// gets SIGKILL should the thread that started it end first (zafmake killed outright), and
// run_tool returns only once the program has ended, so no program outlives zafmake.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace zafmake {

struct ToolRun {
  bool started = false;
  std::string start_error;  // why it could not be started (with started false)
  int status = -1;          // exit status, or 128 + signal number (-1: its end is unknown)
  // Ended by a stop signal: one passed on to it, or one it had itself (Ctrl-C reaching the
  // whole process group), whether it died of it or exited with 128 + its number.
  bool interrupted = false;
  std::string out, err;
};

// Called for each frame counter: the frame, and the total it states (0 when it states none).
using OnCounter = std::function<void(long frame, long total)>;

// Asked while the program runs: a signal number to pass on to it, 0 to let it run.
using StopSignal = std::function<int()>;

// Runs path with args (after the program name, which is the path's last element) in cwd.
// Once stop_signal names a signal the program gets it, and SIGKILL if it has not ended a
// second later.
ToolRun run_tool(const std::string& path, const std::vector<std::string>& args,
                 const std::string& cwd, const OnCounter& on_counter,
                 const StopSignal& stop_signal = {});

// The lines of a program's message text, without its frame counters and empty lines.
std::vector<std::string> message_lines(const std::string& text);

// The last of those lines; "" when it printed none.
std::string last_message(const std::string& text);

}  // namespace zafmake
