// The PC display, clock and keyboard services the preview rests on. One back end is
// chosen when the program is linked: a window (platform_sdl.cpp) or a scripted stand-in
// for the tests (platform_fake.cpp).
#pragma once

#include <cstdint>
#include <span>

namespace preview::platform {

constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 200;
constexpr int kScreenBytes = kScreenWidth * kScreenHeight;  // one colour number per pixel

constexpr uint8_t kTextMode = 0x03;      // the user's console
constexpr uint8_t kGraphicsMode = 0x13;  // 320 x 200, 256 colours

// The current display mode number.
uint8_t get_display_mode();
// Switches modes; entering the graphics mode clears the screen to colour 0. A mode the
// display cannot show leaves the current one in place (get_display_mode tells).
void set_display_mode(uint8_t mode);
// Sets one colour register to 6-bit levels (0..63).
void set_dac_register(uint8_t colour, uint8_t red, uint8_t green, uint8_t blue);
// The graphics mode's screen: rows of 320 colour numbers from the top.
std::span<uint8_t, kScreenBytes> screen_memory();

// Hundredths (0..99) of the current second of the time of day.
int clock_hundredths();
// Whether a character is waiting to be read.
bool key_waiting();
// Reads one character (0..255) without echo, waiting for one if need be.
int read_char();
// Whether a Ctrl key is held down now.
bool ctrl_held();
// Called between the polls of a busy wait: lets a windowed back end breathe.
void wait_briefly();

}  // namespace preview::platform
