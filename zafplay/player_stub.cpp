// Stand-in player for builds without SDL2.
#include "zafplay/player.h"

namespace zafplay {

namespace {

constexpr const char* kNoPlayback =
    "this zafplay was built without SDL2, so it cannot play; export with --sheet, "
    "--frames-dir or --wav instead";

}  // namespace

bool playback_available(std::string& why) {
  why = kNoPlayback;
  return false;
}

// Fails with the same sentence as playback_available, without touching the clip, settings or
// stream, so a caller that skipped that check still gets the reason.
bool play_clip(const ClipSource&, const PlaySettings&, std::FILE*, std::string& error) {
  error = kNoPlayback;
  return false;
}

}  // namespace zafplay
