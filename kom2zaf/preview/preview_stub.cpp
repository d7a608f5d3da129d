// Preview stand-in for builds and runs without a screen: converts at full speed.
#include "kom2zaf/preview/preview.h"

namespace preview {

void save_display_mode() {}
void restore_display_mode() {}
void open_preview() {}
bool check_keys() { return false; }
void show_pixel(int, int, int) {}
bool showing() { return false; }
void pace_frame(int16_t) {}

}  // namespace preview
