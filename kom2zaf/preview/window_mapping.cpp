/*
 * Turns SDL key codes into console characters and picks the window's scale. A key is tried as a
 * control key, a letter, a printable character and then an extended key, and the first match
 * decides. Nothing is kept between calls.
 */
#include "kom2zaf/preview/window_mapping.h"

#include <array>

#include "kom2zaf/preview/platform.h"

namespace preview {
namespace {

constexpr uint8_t kEscape = 27;
constexpr uint8_t kEnter = 13;
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kTab = 9;

struct ScanCode {
  SDL_Keycode key;
  uint8_t code;
};

// Keys the console delivers as 0 followed by the key's scan code.
constexpr std::array<ScanCode, 22> kExtendedKeys = {{
    {SDLK_F1, 0x3B},     {SDLK_F2, 0x3C},     {SDLK_F3, 0x3D},     {SDLK_F4, 0x3E},
    {SDLK_F5, 0x3F},     {SDLK_F6, 0x40},     {SDLK_F7, 0x41},     {SDLK_F8, 0x42},
    {SDLK_F9, 0x43},     {SDLK_F10, 0x44},    {SDLK_F11, 0x85},    {SDLK_F12, 0x86},
    {SDLK_HOME, 0x47},   {SDLK_UP, 0x48},     {SDLK_PAGEUP, 0x49}, {SDLK_LEFT, 0x4B},
    {SDLK_RIGHT, 0x4D},  {SDLK_END, 0x4F},    {SDLK_DOWN, 0x50},   {SDLK_PAGEDOWN, 0x51},
    {SDLK_INSERT, 0x52}, {SDLK_DELETE, 0x53},
}};

}  // namespace

int key_characters(SDL_Keycode key, uint16_t modifiers, std::span<uint8_t, 2> out) {
  switch (key) {
    case SDLK_ESCAPE:
      out[0] = kEscape;
      return 1;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      out[0] = kEnter;
      return 1;
    case SDLK_BACKSPACE:
      out[0] = kBackspace;
      return 1;
    case SDLK_TAB:
      out[0] = kTab;
      return 1;
    default:
      break;
  }
  if (key >= SDLK_a && key <= SDLK_z) {
    int index = key - SDLK_a;
    // Shift and Caps Lock cancel out: q with both gives 'q', with either one 'Q'.
    bool upper = ((modifiers & KMOD_SHIFT) != 0) != ((modifiers & KMOD_CAPS) != 0);
    // Ctrl is tested ahead of case, so Ctrl + c gives 2 + 1 = 3 with or without Shift.
    if (modifiers & KMOD_CTRL)
      out[0] = uint8_t(index + 1);
    else
      out[0] = uint8_t((upper ? 'A' : 'a') + index);
    return 1;
  }
  // The key's own code is sent with modifiers ignored, so Shift + 5 still gives '5'. Delete is
  // 127, just past '~', and so goes on to the table below.
  if (key >= ' ' && key <= '~') {
    out[0] = uint8_t(key);
    return 1;
  }
  for (const ScanCode& e : kExtendedKeys) {
    if (e.key == key) {
      out[0] = 0;
      out[1] = e.code;
      return 2;
    }
  }
  return 0;
}

int window_scale(int display_width, int display_height) {
  // Tries the largest factor first, so the first fit is the answer; 1 is returned untested.
  for (int scale = kLargestScale; scale > 1; --scale) {
    if (platform::kScreenWidth * scale <= display_width &&
        platform::kScreenHeight * scale <= display_height)
      return scale;
  }
  return 1;
}

}  // namespace preview
