// The window back end's stand-ins for the console keys, the colour levels and the scale.
#include "kom2zaf/preview/window_mapping.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// Checks the three mappings by table: keys to console characters, 6-bit levels to 8-bit ones, and
// display sizes to a scale. Each test walks its rows through one function and names the failing
// input.
TEST(KeyCharacters, KeysGiveTheCharactersTheConsoleWould) {
  struct Case {
    SDL_Keycode key;
    uint16_t modifiers;
    std::vector<int> chars;
  };
  const Case cases[] = {
      {SDLK_ESCAPE, KMOD_NONE, {27}},
      {SDLK_SPACE, KMOD_NONE, {32}},
      {SDLK_SPACE, KMOD_LCTRL, {32}},
      {SDLK_RETURN, KMOD_NONE, {13}},
      {SDLK_KP_ENTER, KMOD_NONE, {13}},
      {SDLK_BACKSPACE, KMOD_NONE, {8}},
      {SDLK_TAB, KMOD_NONE, {9}},
      {SDLK_a, KMOD_NONE, {'a'}},
      {SDLK_z, KMOD_LSHIFT, {'Z'}},
      {SDLK_q, KMOD_CAPS, {'Q'}},
      {SDLK_q, KMOD_CAPS | KMOD_RSHIFT, {'q'}},
      {SDLK_c, KMOD_RCTRL, {3}},
      {SDLK_5, KMOD_NONE, {'5'}},
      {SDLK_SLASH, KMOD_NONE, {'/'}},
      {SDLK_F1, KMOD_NONE, {0, 0x3B}},
      {SDLK_F10, KMOD_NONE, {0, 0x44}},
      {SDLK_F12, KMOD_NONE, {0, 0x86}},
      {SDLK_UP, KMOD_NONE, {0, 0x48}},
      {SDLK_DELETE, KMOD_NONE, {0, 0x53}},
      {SDLK_LCTRL, KMOD_LCTRL, {}},
      {SDLK_LSHIFT, KMOD_NONE, {}},
      {SDLK_CAPSLOCK, KMOD_NONE, {}},
  };
  for (const Case& c : cases) {
    // The filler is neither a character nor a scan code expected here, so a byte counted but not
    // written shows up as 255.
    std::array<uint8_t, 2> out{0xFF, 0xFF};
    int n = preview::key_characters(c.key, c.modifiers, out);
    // Only the first n bytes are compared, so a key that sends nothing must return 0 to match its
    // empty list.
    std::vector<int> got(out.begin(), out.begin() + n);
    EXPECT_EQ(got, c.chars) << SDL_GetKeyName(c.key) << " with modifiers " << c.modifiers;
  }
}

TEST(WidenLevel, SixBitLevelsSpreadOverTheFullRange) {
  // The top two bits fill the low end: 40 gives 160 + 2 = 162, and 63 gives 252 + 3 = 255.
  const int cases[][2] = {{0, 0}, {1, 4}, {16, 65}, {24, 97}, {40, 162}, {48, 195}, {63, 255}};
  for (const auto& c : cases) EXPECT_EQ(preview::widen_level(uint8_t(c[0])), c[1]) << c[0];
}

TEST(WindowScale, LargestWholeFactorThatFitsUpToThree) {
  // Factor 3 needs 960 x 600, so one column or one row less drops to 2; 100 x 100 is too small
  // even for 1 and still gets it.
  const int cases[][3] = {{1920, 1080, 3}, {960, 600, 3}, {959, 600, 2}, {1280, 599, 2},
                          {640, 400, 2},   {639, 400, 1}, {320, 200, 1}, {100, 100, 1}};
  for (const auto& c : cases)
    EXPECT_EQ(preview::window_scale(c[0], c[1]), c[2]) << c[0] << " x " << c[1];
}

}  // namespace
