// The progress bar: drawn only where asked, redrawn when the percentage moves, one line.
#include "cli/progress_bar.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string contents(std::FILE* f) {
  std::string s;
  std::rewind(f);
  for (int c; (c = std::getc(f)) != EOF;) s += char(c);
  return s;
}

TEST(ProgressBar, DrawsOneLineThatOverwritesItself) {
  std::FILE* f = std::tmpfile();
  {
    zaf::cli::ProgressBar bar(f, "clip.kom", 4, true);
    bar.update(1);
    bar.update(1);  // no change, no redraw
    bar.update(4);
  }
  EXPECT_EQ(contents(f),
            "\rclip.kom [#######.......................]  25%"
            "\rclip.kom [##############################] 100%\n");
  std::fclose(f);
}

TEST(ProgressBar, NothingWhereNotShown) {
  std::FILE* f = std::tmpfile();  // not a terminal
  {
    zaf::cli::ProgressBar bar(f, "clip.kom", 10);
    bar.update(5);
  }
  EXPECT_EQ(contents(f), "");
  std::fclose(f);
}

}  // namespace
