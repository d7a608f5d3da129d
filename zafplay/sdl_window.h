// The player's SDL side: the window with its renderer and texture, the sound device, what
// the window shows, and the keys pressed in it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "clip/frame_picture.h"
#include "zafplay/player.h"

namespace zafplay {

// SDL's handles, freed in the order they were made, and SDL itself shut down.
struct Sdl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  SDL_AudioDeviceID audio = 0;

  Sdl() = default;
  Sdl(const Sdl&) = delete;
  Sdl& operator=(const Sdl&) = delete;
  ~Sdl();
};

// SDL drivers that draw nowhere anyone can see.
bool invisible_driver(std::string_view driver);

// Sets SDL up for a small picture drawn in software and starts its video. False with the
// reason in error.
bool start_sdl(std::string& error);

// Opens the window of frame_count frames and what draws in it, once SDL has started.
// False with the reason in error (an invisible driver among them).
bool open_window(Sdl& sdl, const PlaySettings& settings, int frame_count, std::string& error);

// Opens the sound device for 8-bit mono at sample_rate; without one it says so on report
// and the picture plays alone. Whether the device is open.
bool open_sound(Sdl& sdl, int sample_rate, std::FILE* report);

// "zafplay - NAME - frame i / N", with " (paused)" while paused.
std::string window_title(const std::string& name, int shown, int count, bool paused);

void present(Sdl& sdl, const zafclip::FramePicture& picture);

// What the user asked for since the last look.
struct Controls {
  bool paused = false;
  bool stop = false;
  bool redraw = false;  // the window was uncovered or resized
  int step = 0;         // frames to step while paused: -1, +1
  bool home = false;
};

// Takes every waiting event; with wait_ms > 0 first sleeps that long.
void poll_events(Controls& controls, uint32_t wait_ms);

}  // namespace zafplay
