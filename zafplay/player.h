// Playing a clip in a window at its frame rate, with its sound. Space pauses and resumes;
// Escape, Q or closing the window stops. Builds without a display library link a stand-in
// that reports that playback is not available.
#pragma once

#include <cstdio>
#include <string>

namespace zafplay {

constexpr int kDefaultWindowScale = 4;

struct PlaySettings {
  std::string title;           // shown in the window's title bar
  int scale = kDefaultWindowScale;
  double frame_rate = 0;       // frames per second, > 0
};

// Whether this build can play at all; if not, why not in why.
bool playback_available(std::string& why);

// Plays the clip read from in (at its start, already checked) until its end or until the
// user stops it. Returns false with a reason in error when no window or sound opens.
bool play_clip(std::FILE* in, const PlaySettings& settings, std::string& error);

}  // namespace zafplay
