/*
 * Draws a progress bar on one line, rewritten in place after a carriage return. Updates mark the
 * line as drawn; finishing ends it and clears the mark, so a second finish, such as the
 * destructor's, prints nothing.
 */
#include "cli/progress_bar.h"

#include <unistd.h>

#include <algorithm>
#include <utility>

namespace zaf::cli {

namespace {

// Must not exceed the length of the two literals in update, which are cut to size.
constexpr int kBarWidth = 30;

}  // namespace

ProgressBar::ProgressBar(std::FILE* stream, std::string label, int64_t total)
    : ProgressBar(stream, std::move(label), total, isatty(fileno(stream)) == 1) {}

// A total of at least 1 keeps update from dividing by zero.
ProgressBar::ProgressBar(std::FILE* stream, std::string label, int64_t total, bool shown)
    : stream_(stream), label_(std::move(label)), total_(std::max<int64_t>(total, 1)), shown_(shown) {}

ProgressBar::~ProgressBar() { finish(); }

void ProgressBar::update(int64_t done) {
  if (!shown_) return;
  const int percent = int(std::clamp<int64_t>(done * 100 / total_, 0, 100));
  if (percent == last_percent_) return;
  last_percent_ = percent;
  // At 50 percent, 15 of the 30 places are filled.
  const int filled = percent * kBarWidth / 100;
  std::fprintf(stream_, "\r%s [%.*s%.*s] %3d%%", label_.c_str(), filled,
               "##############################", kBarWidth - filled,
               "..............................", percent);
  std::fflush(stream_);
  drawn_ = true;
}

void ProgressBar::finish() {
  if (!drawn_) return;
  std::fputc('\n', stream_);
  std::fflush(stream_);
  drawn_ = false;
}

}  // namespace zaf::cli
