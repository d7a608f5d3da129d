// A progress bar on standard error, drawn only when standard error is a terminal: one line
// that overwrites itself ("name [#####.....]  42%"), ended with a newline when done.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace zaf::cli {

class ProgressBar {
 public:
  // A bar for total steps; label is shown before it. Nothing is drawn unless stream is a
  // terminal (or shown is forced on, for tests).
  ProgressBar(std::FILE* stream, std::string label, int64_t total);
  ProgressBar(std::FILE* stream, std::string label, int64_t total, bool shown);
  ~ProgressBar();  // ends the line if one was drawn
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  // Redraws when the shown percentage changes.
  void update(int64_t done);
  void finish();

 private:
  std::FILE* stream_;
  std::string label_;
  int64_t total_;
  bool shown_;
  int last_percent_ = -1;
  bool drawn_ = false;
};

}  // namespace zaf::cli
