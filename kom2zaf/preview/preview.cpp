// The live preview over the platform layer: the grey picture in the graphics mode, the
// pause, step and stop keys, and pacing by frame slots. The preview is on only once the
// graphics mode has taken; until then (and for good when it does not) every operation
// behaves like the stub, so the conversion runs at full speed.
#include "kom2zaf/preview/preview.h"

#include <array>

#include "formats/kom.h"
#include "kom2zaf/preview/frame_slot.h"
#include "kom2zaf/preview/platform.h"
#include "kom2zaf/preview/preview_state.h"

namespace preview {
namespace {

constexpr int kGroupPixels = 4;   // source pixels per group ...
constexpr int kGroupColumns = 6;  // ... drawn over six screen columns: a 3/2 stretch

// Screen columns of each pixel of a group, from the group's first column: 2, 1, 2, 1.
constexpr std::array<int, kGroupPixels> kFirstColumn = {0, 2, 3, 5};
constexpr std::array<int, kGroupPixels> kColumnCount = {2, 1, 2, 1};

// Colour numbers 1..3 show grey levels 1..3 (red = green = blue); 0 stays black.
struct GreyColour {
  uint8_t colour;
  uint8_t level;  // 6-bit DAC level
};
constexpr std::array<GreyColour, 3> kGreyColours = {{{1, 0x18}, {2, 0x28}, {3, 0x30}}};

constexpr int kEscape = 27;
constexpr int kSpace = 32;

uint8_t kept_mode = platform::kTextMode;
bool preview_on = false;
int16_t last_slot = 0;  // the slot at which the last wait ended

// Whether the frame slot has moved on since the last wait ended; remembers it when so.
bool slot_changed(int16_t frame_rate) {
  int16_t slot = frame_slot(platform::clock_hundredths(), frame_rate);
  if (slot == last_slot) return false;
  last_slot = slot;
  return true;
}

}  // namespace

void reset_state() {
  kept_mode = platform::kTextMode;
  preview_on = false;
  last_slot = 0;
}

void save_display_mode() { kept_mode = platform::get_display_mode(); }

void restore_display_mode() {
  platform::set_display_mode(kept_mode);
  preview_on = false;
}

void open_preview() {
  platform::set_display_mode(platform::kGraphicsMode);
  if (platform::get_display_mode() != platform::kGraphicsMode) return;
  for (const GreyColour& c : kGreyColours)
    platform::set_dac_register(c.colour, c.level, c.level, c.level);
  preview_on = true;
}

bool check_keys() {
  if (!preview_on || !platform::key_waiting()) return false;
  // A key that sends two characters (0, then a scan code) is judged one per call.
  switch (platform::read_char()) {
    case kEscape:
      return true;
    case kSpace:
      // Paused until the next key; that key is left for the next call to judge.
      while (!platform::key_waiting()) platform::wait_briefly();
      return false;
    default:
      return false;
  }
}

void show_pixel(int row, int column, int grey) {
  if (!preview_on || row < 0 || row >= zaf::kFrameHeight || column < 0 ||
      column >= zaf::kFrameWidth)
    return;
  int pixel = column % kGroupPixels;
  int first = (column / kGroupPixels) * kGroupColumns + kFirstColumn[size_t(pixel)];
  auto screen = platform::screen_memory();
  for (int k = 0; k < kColumnCount[size_t(pixel)]; ++k)
    screen[size_t(row * platform::kScreenWidth + first + k)] = uint8_t(grey);
}

bool showing() { return preview_on; }

void pace_frame(int16_t frame_rate) {
  if (!preview_on || !slots_change(frame_rate)) return;
  // Ctrl is tested before the clock, so the last slot stays as it was while Ctrl is held.
  while (!platform::ctrl_held() && !slot_changed(frame_rate)) platform::wait_briefly();
}

}  // namespace preview
