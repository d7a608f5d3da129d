/*
 * Keeps one Line per input and prints its state according to the mode. step_started and frame
 * update a Line, and in terminal mode redraw rewrites the block of running inputs plus the total.
 * drawn_ counts the lines of that block, with the cursor just below it; clear and redraw rely on
 * this to move back up. Messages therefore clear the block first, print, then draw it again.
 * mutex_ guards this shared state, and redraw and clear expect it held.
 */
#include "zafmake/progress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>

#include "cli/report.h"

namespace zafmake {

namespace {

// Live lines are cut to the terminal's width, so that none wraps and the count of lines
// to move back over stays right.
size_t terminal_width(std::FILE* stream) {
  winsize size{};
  // One column is kept free so a full line does not reach the terminal's edge; when the stream is
  // no terminal the query fails and 79 is used.
  if (ioctl(fileno(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 1) return size.ws_col - 1;
  return 79;
}

}  // namespace

// names_ is declared before lines_, so it is already filled when its size is taken; the parameter
// has been moved from by then.
Progress::Progress(ProgressMode mode, std::FILE* stream, std::vector<std::string> names)
    : mode_(mode), stream_(stream), names_(std::move(names)), lines_(names_.size()) {}

// Each step weighs the same: step 2 of 4 at frame 50 of 200 gives 100 * (1 + 0.25) / 4, cut to 31.
// An input not yet started has no steps and counts as 0.
int Progress::percent_of(const Line& line) const {
  if (line.steps == 0) return 0;
  double part = line.frames > 0 ? std::min(1.0, double(line.frame) / double(line.frames)) : 0;
  return int(100.0 * (line.number - 1 + part) / line.steps);
}

// -1 stands for a step with no frame count, which keeps frame from redrawing on its account.
int Progress::step_percent_of(const Line& line) {
  return line.frames > 0 ? int(100 * std::min(line.frame, line.frames) / line.frames) : -1;
}

void Progress::step_started(int job, const std::string& step, int number, int steps,
                            long frames) {
  std::lock_guard<std::mutex> lock(mutex_);
  Line& l = lines_[size_t(job)];
  l.step = step;
  l.number = number;
  l.steps = steps;
  l.frame = 0;
  l.frames = frames;
  l.running = true;
  if (mode_ == ProgressMode::terminal) redraw();
}

void Progress::frame(int job, long frame, long total) {
  if (mode_ != ProgressMode::terminal) return;
  std::lock_guard<std::mutex> lock(mutex_);
  Line& l = lines_[size_t(job)];
  l.frame = frame;
  if (total > 0) l.frames = total;
  // Redrawn when the input's percentage or a hundredth of the step's frames is passed, not
  // for every counter a program prints: a long step shows its frames going by.
  if (percent_of(l) != l.percent || step_percent_of(l) != l.step_percent) redraw();
}

void Progress::step_done(int job, const std::string& command, double seconds) {
  if (mode_ != ProgressMode::log) return;
  std::lock_guard<std::mutex> lock(mutex_);
  const Line& l = lines_[size_t(job)];
  std::fprintf(stream_, "%s: step %d/%d: %s: ok (%.2f s)\n", names_[size_t(job)].c_str(),
               l.number, l.steps, command.c_str(), seconds);
  std::fflush(stream_);
}

void Progress::failed(int job, const std::vector<std::string>& lines) {
  std::lock_guard<std::mutex> lock(mutex_);
  ++failed_;
  // Does nothing outside terminal mode, where drawn_ stays 0.
  clear();
  for (const std::string& line : lines)
    std::fprintf(stream_, "zafmake: %s: %s\n", names_[size_t(job)].c_str(), line.c_str());
  std::fflush(stream_);
  if (mode_ == ProgressMode::terminal) redraw();
}

void Progress::note(const std::string& text) {
  if (mode_ == ProgressMode::quiet) return;
  std::lock_guard<std::mutex> lock(mutex_);
  clear();
  std::fprintf(stream_, "%s\n", zaf::cli::note_line("zafmake", text).c_str());
  std::fflush(stream_);
  if (mode_ == ProgressMode::terminal) redraw();
}

void Progress::warned(int job, const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  clear();
  std::fprintf(stream_, "zafmake: warning: %s: %s\n", names_[size_t(job)].c_str(), text.c_str());
  std::fflush(stream_);
  if (mode_ == ProgressMode::terminal) redraw();
}

void Progress::finished(int job) {
  std::lock_guard<std::mutex> lock(mutex_);
  Line& l = lines_[size_t(job)];
  l.running = false;
  l.done = true;
  ++finished_;
  if (mode_ == ProgressMode::terminal) redraw();
}

void Progress::close() {
  std::lock_guard<std::mutex> lock(mutex_);
  clear();
}

void Progress::clear() {
  if (drawn_ == 0) return;
  std::fprintf(stream_, "\r\033[%dA\033[J", drawn_);
  std::fflush(stream_);
  drawn_ = 0;
}

void Progress::redraw() {
  const size_t width = terminal_width(stream_);
  std::string text;
  if (drawn_ > 0) text += "\r\033[" + std::to_string(drawn_) + "A";
  int lines = 0;
  auto add = [&](std::string line) {
    if (line.size() > width) line.resize(width);
    text += "\033[2K" + line + "\n";
    ++lines;
  };
  long sum = 0;
  for (size_t i = 0; i < lines_.size(); ++i) {
    Line& l = lines_[i];
    l.percent = percent_of(l);
    l.step_percent = step_percent_of(l);
    // Waiting inputs count too: one done, one at 50 and one not started give 150 / 3, a total of
    // 50%.
    sum += l.done ? 100 : l.percent;
    if (!l.running) continue;
    std::string line = names_[i] + "  " + std::to_string(l.number) + "/" +
                       std::to_string(l.steps) + " " + l.step;
    if (l.frames > 0)
      line += "  frame " + std::to_string(l.frame) + " / " + std::to_string(l.frames);
    add(line + "  " + std::to_string(l.percent) + "%");
  }
  const long total = lines_.empty() ? 100 : sum / long(lines_.size());
  std::string line = "total  " + std::to_string(finished_) + " of " +
                     std::to_string(lines_.size()) + " done";
  if (failed_ > 0) line += ", " + std::to_string(failed_) + " failed";
  add(line + "  " + std::to_string(total) + "%");
  // Erases what is left when this block has fewer lines than the last, as after an input finishes.
  text += "\033[J";
  std::fputs(text.c_str(), stream_);
  std::fflush(stream_);
  drawn_ = lines;
}

}  // namespace zafmake
