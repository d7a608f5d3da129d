// What zafmake shows while it works, on standard error. On a terminal: one live line per
// input being made (its step, frame i / N and a percentage) and a total line below them,
// redrawn in place. In a log: one line per finished step. Errors show in every mode.
// Safe to call from the worker threads.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace zafmake {

enum class ProgressMode { quiet, log, terminal };

class Progress {
 public:
  Progress(ProgressMode mode, std::FILE* stream, std::vector<std::string> names);

  // Step number (1-based) of steps begins for input job; frames is the count it goes
  // through (0 when the step shows no frame counter).
  void step_started(int job, const std::string& step, int number, int steps, long frames);
  // The step's frame counter moved to frame; total, when not 0, is the count the step
  // itself states (kommake knows it only once it has opened its source).
  void frame(int job, long frame, long total = 0);
  // The step ended well: the command it ran, for the log.
  void step_done(int job, const std::string& command, double seconds);
  // The input failed: "zafmake: <input>: <line>" goes out at once for each line.
  void failed(int job, const std::vector<std::string>& lines);
  // A note on the input: "zafmake: note: <text>" goes out at once, unless quiet.
  void note(const std::string& text);
  // A warning on input job: "zafmake: warning: <input>: <text>" goes out at once, in every mode.
  void warned(int job, const std::string& text);
  void finished(int job);
  // Takes the live lines away, leaving the terminal as it was before them.
  void close();

 private:
  struct Line {
    std::string step;
    int number = 0, steps = 0;
    long frame = 0, frames = 0;
    bool running = false, done = false;
    int percent = -1;       // the input's, as drawn last
    int step_percent = -1;  // of the step's frames, as drawn last
  };
  static int step_percent_of(const Line& line);
  int percent_of(const Line& line) const;
  void redraw();  // with mutex_ held
  void clear();   // with mutex_ held

  ProgressMode mode_;
  std::FILE* stream_;
  std::vector<std::string> names_;
  std::vector<Line> lines_;
  int drawn_ = 0;  // live lines on the terminal now
  int finished_ = 0, failed_ = 0;
  std::mutex mutex_;
};

}  // namespace zafmake
