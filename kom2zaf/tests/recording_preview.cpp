/*
 * Stands in for the preview by logging calls into one shared log, which a test sets up and reads
 * through preview_log(). Resetting replaces the whole log, so the stop point must be set after it.
 */
#include "kom2zaf/tests/recording_preview.h"

#include "kom2zaf/preview/preview.h"

namespace kom2zaftest {

namespace {

PreviewLog g_log;
int g_pixels_this_frame = 0;

}  // namespace

PreviewLog& preview_log() { return g_log; }

void reset_preview_log() {
  g_log = PreviewLog{};
  g_pixels_this_frame = 0;
}

}  // namespace kom2zaftest

namespace preview {

using kom2zaftest::g_log;
using kom2zaftest::g_pixels_this_frame;

void save_display_mode() { g_log.calls += 's'; }
void restore_display_mode() { g_log.calls += 'r'; }
void open_preview() { g_log.calls += 'o'; }

bool check_keys() {
  g_log.calls += 'k';
  // The count before this call is compared: stop_at_check 2 makes the third call return true, and
  // -1 never matches.
  return g_log.checks++ == g_log.stop_at_check;
}

void show_pixel(int, int, int) {
  ++g_log.pixels_shown;
  ++g_pixels_this_frame;
}

bool showing() { return g_log.showing; }

void pace_frame(int16_t frame_rate) {
  g_log.calls += 'p';
  g_log.paced_rates.push_back(frame_rate);
  g_log.pixels_before_pace.push_back(g_pixels_this_frame);
  g_pixels_this_frame = 0;
}

}  // namespace preview
