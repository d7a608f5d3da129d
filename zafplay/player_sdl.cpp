// Player on SDL2: a window with the frames scaled up, and the sound through SDL's queue.
//
// Frame i is shown at origin + i / frame rate on the performance counter, and the last one
// stays until origin + frame count / frame rate, so that it is seen too. The frame after
// the one shown is read as soon as that one is up, and its sound queued, so the device
// never runs dry while the picture waits for its time. Pausing stops both the sound and
// the clock. Stepping or going to the start reads the clip again from its first frame up
// to the one wanted (the frames are coded against each other and the sound is one stream),
// drops the queued sound, and the clock starts again from the frame shown.
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <span>
#include <string_view>

#include "clip_reader.h"
#include "formats/block_io.h"
#include "frame_picture.h"
#include "kom_sound.h"
#include "player.h"
#include "wav_writer.h"

namespace zafplay {

namespace {

constexpr uint32_t kEventWaitMs = 5;  // how often the clock is looked at while waiting
constexpr const char* kNoSoundDevice = "no sound device; playing without sound";

// SDL drivers that draw nowhere anyone can see.
bool invisible_driver(std::string_view driver) {
  return driver == "dummy" || driver == "offscreen";
}

// Runs f with standard error sent to /dev/null: the sound libraries SDL loads print their
// own complaints there when no device is found, and zafplay says it once in its own words.
template <typename F>
auto without_stderr(F f) {
  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
  if (null >= 0) close(null);
  auto result = f();
  if (saved >= 0) {
    dup2(saved, STDERR_FILENO);
    close(saved);
  }
  return result;
}

// The clip read frame by frame for the window, able to start again from frame 0.
struct Playback {
  const ClipSource* source = nullptr;
  ClipReader reader;
  std::FILE* frames = nullptr;
  std::FILE* sound = nullptr;  // a capture's sound area, read beside its frames
  zaf::SampleState kom_state;
  std::array<uint8_t, kMaxSoundBlockBytes> kom_block{};
  std::array<uint8_t, 2 * kMaxSoundBlockBytes> samples{};  // of the frame read last
  FramePicture picture{};                                  // of the frame read last
  bool with_sound = false;

  void close() {
    if (frames != nullptr) std::fclose(frames);
    if (sound != nullptr) std::fclose(sound);
    frames = sound = nullptr;
  }

  bool restart() {
    close();
    frames = open_pass(*source);
    if (frames == nullptr || open_clip(frames, reader) != ClipStatus::ok) return false;
    const ClipHeader& h = reader.header;
    if (with_sound && h.kind == ClipKind::kom) {
      sound = open_pass(*source);
      if (sound == nullptr) return false;
      zaf::skip_forward(sound, h.frame_area_offset + long(h.frame_count) * zaf::kKomFrameBytes);
      kom_state = zaf::SampleState{};
    }
    return true;
  }

  int next() const { return reader.frames_read; }

  // Reads the next frame, its picture and its sound.
  bool advance() {
    if (read_frame(reader) != ClipStatus::ok) return false;
    const ClipHeader& h = reader.header;
    const auto out = std::span(samples).first(2 * size_t(h.block_length));
    if (with_sound && h.kind == ClipKind::zaf5)
      unpack_sound(std::span(reader.sound).first(h.block_length), out);
    if (with_sound && h.kind == ClipKind::kom) {
      const auto block = std::span(kom_block).first(h.block_length);
      if (std::fread(block.data(), 1, block.size(), sound) != block.size()) return false;
      decode_kom_sound(kom_state, block, out);
    }
    picture_of(reader, picture);
    return true;
  }

  // Reads up to frame index f, starting again when it lies behind.
  bool go_to(int f) {
    if (f < next() && !restart()) return false;
    while (next() <= f)
      if (!advance()) return false;
    return true;
  }

  std::span<const uint8_t> frame_sound() const {
    return std::span(samples).first(2 * size_t(reader.header.block_length));
  }
};

Playback playback;
FramePicture shown_picture;

struct Sdl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  SDL_AudioDeviceID audio = 0;

  ~Sdl() {
    if (audio != 0) SDL_CloseAudioDevice(audio);
    if (texture != nullptr) SDL_DestroyTexture(texture);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_Quit();
  }
};

bool sdl_failed(const char* what, std::string& error) {
  error = std::string(what) + ": " + SDL_GetError();
  return false;
}

std::string window_title(const std::string& name, int shown, int count, bool paused) {
  std::string title = "zafplay - " + name + " - frame " + std::to_string(shown + 1) + " / " +
                      std::to_string(count);
  if (paused) title += " (paused)";
  return title;
}

void present(Sdl& sdl) {
  SDL_UpdateTexture(sdl.texture, nullptr, shown_picture.data(), zaf::kFrameWidth * 3);
  SDL_RenderClear(sdl.renderer);
  SDL_RenderCopy(sdl.renderer, sdl.texture, nullptr, nullptr);
  SDL_RenderPresent(sdl.renderer);
}

// What the user asked for since the last look.
struct Controls {
  bool paused = false;
  bool stop = false;
  bool redraw = false;  // the window was uncovered or resized
  int step = 0;         // frames to step while paused: -1, +1
  bool home = false;
};

// Takes every waiting event; with wait_ms > 0 first sleeps that long. (Not SDL's own wait
// for an event: on X it wakes itself through the window, which fails once the window is
// gone and ends the program.)
void poll_events(Controls& c, uint32_t wait_ms) {
  if (wait_ms > 0) SDL_Delay(wait_ms);
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) {
    if (e.type == SDL_QUIT) c.stop = true;
    if (e.type == SDL_KEYDOWN) {
      const SDL_Keycode k = e.key.keysym.sym;
      const bool first = e.key.repeat == 0;
      if (first && (k == SDLK_ESCAPE || k == SDLK_q)) c.stop = true;
      if (first && k == SDLK_SPACE) c.paused = !c.paused;
      if (first && k == SDLK_HOME) c.home = true;
      // Held down, the arrows step on.
      if (c.paused && k == SDLK_LEFT) c.step = -1;
      if (c.paused && k == SDLK_RIGHT) c.step = +1;
    }
    if (e.type == SDL_WINDOWEVENT) c.redraw = true;
  }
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
  if (!p.restart()) {
    error = "the clip changed while it was read";
    return false;
  }
  const ClipHeader header = p.reader.header;
  const int count = header.frame_count;
  const bool wants_sound = !s.mute && has_sound(header);

  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // A frame is small: SDL's own drawing into the window is quick enough, and no graphics
  // driver (with its own threads and memory kept until exit) is loaded for it.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return sdl_failed("cannot open a window", error);
  Sdl sdl;
  if (invisible_driver(SDL_GetCurrentVideoDriver())) {
    error = std::string("no display to play on (SDL's video driver is '") +
            SDL_GetCurrentVideoDriver() + "')";
    return false;
  }
  const int logical_width = frame_width(1, s.aspect);
  sdl.window = SDL_CreateWindow(window_title(s.name, 0, count, false).c_str(),
                                SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                logical_width * s.scale, zaf::kFrameHeight * s.scale,
                                SDL_WINDOW_RESIZABLE);
  if (sdl.window == nullptr) return sdl_failed("cannot open a window", error);
  sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_SOFTWARE);
  if (sdl.renderer == nullptr) return sdl_failed("cannot draw in the window", error);
  SDL_RenderSetLogicalSize(sdl.renderer, logical_width, zaf::kFrameHeight);
  sdl.texture = SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_RGB24,
                                  SDL_TEXTUREACCESS_STREAMING, zaf::kFrameWidth,
                                  zaf::kFrameHeight);
  if (sdl.texture == nullptr) return sdl_failed("cannot draw in the window", error);

  if (wants_sound) {
    SDL_AudioSpec want{};
    want.freq = header.sample_rate;
    want.format = AUDIO_U8;
    want.channels = 1;
    want.samples = 512;
    sdl.audio = without_stderr([&] {
      if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return SDL_AudioDeviceID(0);
      return SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    });
    if (sdl.audio == 0) std::fprintf(report, "zafplay: %s\n", kNoSoundDevice);
  }
  const bool sound = sdl.audio != 0;
  p.with_sound = sound;
  if (sound && !p.restart()) {
    error = "the clip changed while it was read";
    return false;
  }

  // Seconds on the performance counter; frame f is due at origin + f / frame rate.
  const double ticks_per_second = double(SDL_GetPerformanceFrequency());
  auto clock = [&] { return double(SDL_GetPerformanceCounter()) / ticks_per_second; };
  auto due = [&](double origin, int f) { return origin + f / s.frame_rate; };
  Controls c;
  bool was_paused = false;
  double origin = clock(), paused_at = 0;
  int shown = -1;
  bool pending = false;  // frame shown + 1 is read and its sound queued
  auto changed = [&] {
    error = "the clip changed while it was read";
    return false;
  };
  auto show = [&](int f) {
    shown = f;
    shown_picture = p.picture;
    SDL_SetWindowTitle(sdl.window, window_title(s.name, shown, count, c.paused).c_str());
    present(sdl);
  };
  // Reads the frame after the one shown and queues its sound.
  auto prepare = [&] {
    pending = false;
    if (shown + 1 >= count) return true;
    if (!p.go_to(shown + 1)) return false;
    if (sound) SDL_QueueAudio(sdl.audio, p.frame_sound().data(), uint32_t(p.frame_sound().size()));
    pending = true;
    return true;
  };
  // Shows frame f at once, dropping queued sound; the clock starts again from it.
  auto jump = [&](int f) {
    if (!p.go_to(f)) return false;
    if (sound) SDL_ClearQueuedAudio(sdl.audio);
    show(f);
    paused_at = clock();
    origin = paused_at - f / s.frame_rate;
    pending = false;
    return c.paused || prepare();
  };

  if (count > 0 && !prepare()) return changed();
  if (sound) SDL_PauseAudioDevice(sdl.audio, 0);
  origin = clock();
  for (;;) {
    poll_events(c, 0);
    if (c.stop) break;
    if (c.paused != was_paused) {
      was_paused = c.paused;
      if (sound) SDL_PauseAudioDevice(sdl.audio, c.paused ? 1 : 0);
      if (c.paused) {
        paused_at = clock();
      } else {
        origin += clock() - paused_at;
        if (!pending && !prepare()) return changed();
      }
      if (shown >= 0)
        SDL_SetWindowTitle(sdl.window, window_title(s.name, shown, count, c.paused).c_str());
    }
    if (c.home && count > 0 && !jump(0)) return changed();
    c.home = false;
    if (c.paused && c.step != 0 && shown >= 0) {
      const int f = std::max(0, std::min(count - 1, shown + c.step));
      if (f != shown && !jump(f)) return changed();
    }
    c.step = 0;
    if (c.redraw && shown >= 0) present(sdl);
    c.redraw = false;

    const double now = clock();
    if (!c.paused && pending && now >= due(origin, shown + 1)) {
      show(shown + 1);
      if (!prepare()) return changed();
      continue;
    }
    // The last frame stays for its own time, and its sound plays out.
    if (!c.paused && !pending && now >= due(origin, count) &&
        (!sound || SDL_GetQueuedAudioSize(sdl.audio) == 0))
      break;
    poll_events(c, kEventWaitMs);
  }
  return true;
}

}  // namespace zafplay
