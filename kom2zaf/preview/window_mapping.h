// How the window back end stands in for the PC: keys become the characters the console
// would deliver, 6-bit colour levels become 8-bit ones, and the 320 x 200 screen is
// enlarged by a whole factor.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <span>

namespace preview {

constexpr int kLargestScale = 3;

// Characters of one key press: Escape 27, Enter 13, Backspace 8, Tab 9, printable keys as
// their character (letters after Shift and Caps Lock, Ctrl + letter as 1..26), cursor,
// editing and function keys as 0 then their PC scan code. Returns how many (0, 1 or 2);
// keys that send nothing (Shift or Ctrl alone, among others) give 0.
int key_characters(SDL_Keycode key, uint16_t modifiers, std::span<uint8_t, 2> out);

// A 6-bit level (0..63) spread over 0..255, 63 becoming 255.
inline uint8_t widen_level(uint8_t level) {
  level &= 0x3F;
  return uint8_t((level << 2) | (level >> 4));
}

// The largest whole factor up to kLargestScale at which the screen fits the display
// area, and 1 when none does.
int window_scale(int display_width, int display_height);

}  // namespace preview
