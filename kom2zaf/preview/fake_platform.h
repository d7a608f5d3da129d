// Scripted stand-in for the PC display, clock and keyboard, for the tests. Every service
// call that matters is written to a log, so a test can check what the preview did and
// in which order.
//
// Log entries, separated by blanks: "get_mode", "set_mode:13" (hex), "dac:1:24:24:24",
// "read:32", "ctrl" (a Ctrl test; "ctrl+" when held), "clock:7".
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "kom2zaf/preview/platform.h"

namespace preview::fake {

// A scripted key: it comes up once key_waiting has answered "no" polls_before times
// while it was the next key.
struct Key {
  int ch = 0;
  int polls_before = 0;
};

// Back to a fresh machine in start_mode: black palette, blank screen, nothing scripted.
// Without graphics the display keeps its mode when asked for the graphics mode.
void reset(bool graphics = true, uint8_t start_mode = platform::kTextMode);

void script_keys(const std::vector<Key>& keys);
// Clock reads take these hundredths first; after them the clock moves on one hundredth
// per read (wrapping at 100).
void script_clock(const std::vector<int>& hundredths);
// Ctrl tests take these answers first, then answer `then` for good.
void script_ctrl(const std::vector<bool>& answers, bool then = false);

const std::string& log();
// Also writes each log entry, as "[entry]", to stream as it happens (nullptr: no more).
void echo_to(std::FILE* stream);
uint8_t mode();
int clock_reads();
int keys_left();
// 6-bit levels of one colour register.
struct Colour {
  uint8_t red = 0, green = 0, blue = 0;
};
Colour dac(uint8_t colour);
std::span<const uint8_t, platform::kScreenBytes> screen();

}  // namespace preview::fake
