// Player on SDL2: a window with the frames scaled up, and the sound through SDL's queue.
//
// Frame i is shown at origin + i / frame rate on the performance counter, and the last one
// stays until origin + frame count / frame rate, so that it is seen too. The frame after
// the one shown is read as soon as that one is up, and its sound queued, so the device
// never runs dry while the picture waits for its time. Pausing stops both the sound and
// the clock. Stepping or going to the start reads the clip again from its first frame up
// to the one wanted (playback.h), drops the queued sound, and the clock starts again from
// the frame shown.
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "zafplay/playback.h"
#include "zafplay/player.h"
#include "zafplay/sdl_window.h"

namespace zafplay {

namespace {

constexpr uint32_t kEventWaitMs = 5;  // how often the clock is looked at while waiting
constexpr const char* kClipChanged = "the clip changed while it was read";

Playback playback;  // the reader's buffers, kept out of the stack
zafclip::FramePicture shown_picture;

// One run of the window over a clip, from its first frame until its end or a stop.
class Player {
 public:
  Player(Sdl& sdl, Playback& playback, const PlaySettings& settings, int frame_count, bool sound)
      : sdl_(sdl), p_(playback), s_(settings), count_(frame_count), sound_(sound),
        ticks_per_second_(double(SDL_GetPerformanceFrequency())) {}

  // False when the clip changed while it was read.
  bool run();

 private:
  // Seconds on the performance counter; frame f is due at origin + f / frame rate.
  double clock() const { return double(SDL_GetPerformanceCounter()) / ticks_per_second_; }
  double due(int f) const { return origin_ + f / s_.frame_rate; }

  void show_title() {
    SDL_SetWindowTitle(sdl_.window, window_title(s_.name, shown_, count_, c_.paused).c_str());
  }
  void show(int f);
  bool prepare();
  bool jump(int f);
  bool follow_pause();
  bool follow_keys();
  // The last frame has had its own time, and its sound has played out.
  bool ended(double now) const {
    return !c_.paused && !pending_ && now >= due(count_) &&
           (!sound_ || SDL_GetQueuedAudioSize(sdl_.audio) == 0);
  }

  Sdl& sdl_;
  Playback& p_;
  const PlaySettings& s_;
  const int count_;
  const bool sound_;
  const double ticks_per_second_;
  Controls c_;
  bool was_paused_ = false;
  double origin_ = 0, paused_at_ = 0;
  int shown_ = -1;
  bool pending_ = false;  // frame shown_ + 1 is read and its sound queued
};

void Player::show(int f) {
  shown_ = f;
  shown_picture = p_.picture;
  show_title();
  present(sdl_, shown_picture);
}

// Reads the frame after the one shown and queues its sound.
bool Player::prepare() {
  pending_ = false;
  if (shown_ + 1 >= count_) return true;
  if (!p_.go_to(shown_ + 1)) return false;
  if (sound_)
    SDL_QueueAudio(sdl_.audio, p_.frame_sound().data(), uint32_t(p_.frame_sound().size()));
  pending_ = true;
  return true;
}

// Shows frame f at once, dropping queued sound; the clock starts again from it.
bool Player::jump(int f) {
  if (!p_.go_to(f)) return false;
  if (sound_) SDL_ClearQueuedAudio(sdl_.audio);
  show(f);
  paused_at_ = clock();
  origin_ = paused_at_ - f / s_.frame_rate;
  pending_ = false;
  return c_.paused || prepare();
}

// Space was pressed: the sound and the clock stop or go on.
bool Player::follow_pause() {
  was_paused_ = c_.paused;
  if (sound_) SDL_PauseAudioDevice(sdl_.audio, c_.paused ? 1 : 0);
  if (c_.paused) {
    paused_at_ = clock();
  } else {
    origin_ += clock() - paused_at_;
    if (!pending_ && !prepare()) return false;
  }
  if (shown_ >= 0) show_title();
  return true;
}

// Home, and the arrows while paused.
bool Player::follow_keys() {
  const bool home = std::exchange(c_.home, false);
  if (home && count_ > 0 && !jump(0)) return false;
  const int step = std::exchange(c_.step, 0);
  if (c_.paused && step != 0 && shown_ >= 0) {
    const int f = std::max(0, std::min(count_ - 1, shown_ + step));
    if (f != shown_ && !jump(f)) return false;
  }
  return true;
}

bool Player::run() {
  if (count_ > 0 && !prepare()) return false;
  if (sound_) SDL_PauseAudioDevice(sdl_.audio, 0);
  origin_ = clock();
  for (;;) {
    poll_events(c_, 0);
    if (c_.stop) return true;
    if (c_.paused != was_paused_ && !follow_pause()) return false;
    if (!follow_keys()) return false;
    if (std::exchange(c_.redraw, false) && shown_ >= 0) present(sdl_, shown_picture);

    const double now = clock();
    if (!c_.paused && pending_ && now >= due(shown_ + 1)) {
      show(shown_ + 1);
      if (!prepare()) return false;
      continue;
    }
    if (ended(now)) return true;
    poll_events(c_, kEventWaitMs);
  }
}

bool changed(std::string& error) {
  error = kClipChanged;
  return false;
}

}  // namespace

bool playback_available(std::string& why) {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver != nullptr && *driver != '\0') {
    if (!invisible_driver(driver)) return true;
    why = std::string("no display to play on (SDL_VIDEODRIVER is '") + driver + "')";
    return false;
  }
  if (std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr) return true;
  why = "no display to play on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
  return false;
}

bool play_clip(const ClipSource& source, const PlaySettings& s, std::FILE* report,
               std::string& error) {
  Playback& p = playback;
  struct CloseAtEnd {
    Playback& p;
    ~CloseAtEnd() { p.close(); }
  } close_at_end{p};  // on every way out, the window's failures included
  p.source = &source;
  p.with_sound = false;
  if (!p.restart()) return changed(error);
  const zafclip::ClipHeader header = p.reader.header;

  if (!start_sdl(error)) return false;
  Sdl sdl;
  if (!open_window(sdl, s, header.frame_count, error)) return false;
  const bool sound = !s.mute && zafclip::has_sound(header) && open_sound(sdl, header.sample_rate, report);
  p.with_sound = sound;
  if (sound && !p.restart()) return changed(error);
  return Player(sdl, p, s, header.frame_count, sound).run() || changed(error);
}

}  // namespace zafplay
