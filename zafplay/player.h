// Playing a clip in a window at its frame rate, with its sound. Space pauses and resumes;
// left and right step a frame while paused; Home goes back to the start; Escape, Q or
// closing the window stops. The title shows the frame (i / N) and a paused mark. Builds
// without a display library link a stand-in that reports that playback is not available.
#pragma once

#include <cstdio>
#include <string>

#include "zafplay/clip_source.h"
#include "clip/grey_image.h"

namespace zafplay {

constexpr int kDefaultWindowScale = 4;

struct PlaySettings {
  std::string name;            // the clip's name, shown in the window's title bar
  int scale = kDefaultWindowScale;
  zafclip::Aspect aspect = zafclip::Aspect::screen;
  double frame_rate = 0;       // frames per second, > 0
  bool mute = false;           // no sound, and no sound device opened
};

// Whether this build can play, and there is a display to play on; if not, why not.
bool playback_available(std::string& why);

// Plays the clip (already checked) until its end or until the user stops it. Without a
// sound device it plays the picture alone and says so once on report. Returns false with a
// reason in error when no window opens.
bool play_clip(const ClipSource& source, const PlaySettings& settings, std::FILE* report,
               std::string& error);

}  // namespace zafplay
