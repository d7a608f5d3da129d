// A preview for the unit tests: records the calls the converter makes, and can ask the
// run to stop at a chosen check.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kom2zaftest {

struct PreviewLog {
  // One letter per call in order: s save, r restore, o open_preview, k check_keys,
  // p pace_frame. show_pixel calls are counted instead.
  std::string calls;
  std::vector<int16_t> paced_rates;
  std::vector<int> pixels_before_pace;  // show_pixel calls since the previous pace_frame
  int pixels_shown = 0;
  int stop_at_check = -1;  // check_keys returns true on this call (0-based), or never
  bool showing = true;     // what showing() answers: a window that draws the pixels
  int checks = 0;
};

// The log that the recording preview fills; reset before each run.
PreviewLog& preview_log();
void reset_preview_log();

}  // namespace kom2zaftest
