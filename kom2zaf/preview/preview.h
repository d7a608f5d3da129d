// The live preview of kom2zaf: the six operations the converter calls. Which back end
// stands behind them (a real window, or nothing) is chosen when the program is linked.
#pragma once

#include <cstdint>

namespace preview {

// Keeps the user's display mode; first thing the program does.
void save_display_mode();
// Brings the kept mode back; called on every exit of the program's own.
void restore_display_mode();
// Switches to the 320 x 200 palette screen with the three preview greys.
void open_preview();
// Handles the keyboard once per frame index; true when the run is to stop.
bool check_keys();
// Draws one source pixel (row 0..91, column 0..95, grey 0..3).
void show_pixel(int row, int column, int grey);
// Whether show_pixel draws anything; while it does not, the converter skips its calls.
bool showing();
// Waits for the next frame slot at the given frame rate.
void pace_frame(int16_t frame_rate);

}  // namespace preview
