// Player on SDL2: a window with the frames scaled up, and the sound through SDL's queue.
//
// Frame i is shown at start + i / frame rate on the performance counter, and the last one
// stays until start + frame count / frame rate, so that it is seen too. Each frame's sound
// block is queued when the frame is read, one frame ahead of its showing, so the device
// never runs dry while the picture waits for its time. Pausing stops both the sound and
// the clock; the time spent paused is added to the start.
#include <SDL.h>

#include <array>
#include <span>

#include "clip_reader.h"
#include "grey_image.h"
#include "player.h"
#include "wav_writer.h"

namespace zafplay {

namespace {

ClipReader play_reader;
std::array<uint32_t, zaf::kFrameWidth * zaf::kFrameHeight> frame_argb;
std::array<uint8_t, 2 * kMaxSoundBlockBytes> block_samples;

constexpr uint32_t kEventWaitMs = 5;  // how often the clock is looked at while waiting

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

void show_frame(Sdl& sdl, std::span<const uint8_t, zaf::kGreyFrameBytes> frame) {
  for (int y = 0; y < zaf::kFrameHeight; ++y)
    for (int x = 0; x < zaf::kFrameWidth; ++x) {
      const uint32_t v = kGreyValues[size_t(grey_level(frame, x, y))];
      frame_argb[size_t(y * zaf::kFrameWidth + x)] = 0xFF000000u | (v << 16) | (v << 8) | v;
    }
  SDL_UpdateTexture(sdl.texture, nullptr, frame_argb.data(), zaf::kFrameWidth * 4);
  SDL_RenderClear(sdl.renderer);
  SDL_RenderCopy(sdl.renderer, sdl.texture, nullptr, nullptr);
  SDL_RenderPresent(sdl.renderer);
}

// The user's keys and the window's close button.
struct Controls {
  bool paused = false;
  bool stop = false;
  bool redraw = false;  // the window was uncovered or resized
};

// Takes every waiting event; with wait_ms > 0 first waits up to that long for one.
void poll_events(Controls& c, uint32_t wait_ms) {
  SDL_Event e;
  bool got = wait_ms > 0 ? SDL_WaitEventTimeout(&e, int(wait_ms)) != 0 : SDL_PollEvent(&e) != 0;
  while (got) {
    if (e.type == SDL_QUIT) c.stop = true;
    if (e.type == SDL_KEYDOWN && e.key.repeat == 0) {
      const SDL_Keycode k = e.key.keysym.sym;
      if (k == SDLK_ESCAPE || k == SDLK_q) c.stop = true;
      if (k == SDLK_SPACE) c.paused = !c.paused;
    }
    if (e.type == SDL_WINDOWEVENT) c.redraw = true;
    got = SDL_PollEvent(&e) != 0;
  }
}

}  // namespace

bool playback_available(std::string&) { return true; }

bool play_clip(std::FILE* in, const PlaySettings& s, std::string& error) {
  ClipReader& r = play_reader;
  if (open_clip(in, r) != ClipStatus::ok) {
    error = "the clip changed while it was read";
    return false;
  }
  const bool has_sound =
      r.header.kind == ClipKind::zaf5 && r.header.sample_rate > 0 && r.header.block_length > 0;

  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  if (SDL_Init(SDL_INIT_VIDEO | (has_sound ? SDL_INIT_AUDIO : 0)) != 0)
    return sdl_failed("cannot start SDL", error);
  Sdl sdl;
  sdl.window = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                zaf::kFrameWidth * s.scale, zaf::kFrameHeight * s.scale,
                                SDL_WINDOW_RESIZABLE);
  if (sdl.window == nullptr) return sdl_failed("cannot open a window", error);
  sdl.renderer = SDL_CreateRenderer(sdl.window, -1, 0);
  if (sdl.renderer == nullptr) return sdl_failed("cannot draw in the window", error);
  SDL_RenderSetLogicalSize(sdl.renderer, zaf::kFrameWidth, zaf::kFrameHeight);
  sdl.texture = SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_ARGB8888,
                                  SDL_TEXTUREACCESS_STREAMING, zaf::kFrameWidth,
                                  zaf::kFrameHeight);
  if (sdl.texture == nullptr) return sdl_failed("cannot draw in the window", error);

  if (has_sound) {
    SDL_AudioSpec want{};
    want.freq = r.header.sample_rate;
    want.format = AUDIO_U8;
    want.channels = 1;
    want.samples = 512;
    sdl.audio = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (sdl.audio == 0) return sdl_failed("cannot open the sound device", error);
  }

  const double ticks_per_second = double(SDL_GetPerformanceFrequency());
  const double ticks_per_frame = ticks_per_second / s.frame_rate;
  uint64_t start = SDL_GetPerformanceCounter();
  Controls controls;
  bool was_paused = false;
  uint64_t paused_at = 0;

  // Waits for frame index f's time with shown on the screen, minding the keys; a pause
  // holds the clock.
  auto wait_for_frame = [&](int f, std::span<const uint8_t, zaf::kGreyFrameBytes> shown,
                            bool anything_shown) {
    const uint64_t due = uint64_t(double(f) * ticks_per_frame);
    poll_events(controls, 0);
    while (!controls.stop) {
      if (controls.paused != was_paused) {
        was_paused = controls.paused;
        if (has_sound) SDL_PauseAudioDevice(sdl.audio, controls.paused ? 1 : 0);
        if (controls.paused)
          paused_at = SDL_GetPerformanceCounter();
        else
          start += SDL_GetPerformanceCounter() - paused_at;
      }
      if (controls.redraw && anything_shown) show_frame(sdl, shown);
      controls.redraw = false;
      if (!controls.paused && SDL_GetPerformanceCounter() - start >= due) break;
      poll_events(controls, kEventWaitMs);
    }
  };

  for (int f = 0; f < r.header.frame_count && !controls.stop; ++f) {
    const ClipStatus status = read_frame(r);
    if (status != ClipStatus::ok) {
      error = describe(r, status);
      return false;
    }
    if (has_sound) {
      const auto samples = std::span(block_samples).first(2 * size_t(r.header.block_length));
      unpack_sound(std::span(r.sound).first(r.header.block_length), samples);
      SDL_QueueAudio(sdl.audio, samples.data(), uint32_t(samples.size()));
    }
    if (f == 0) {
      start = SDL_GetPerformanceCounter();
      if (has_sound) SDL_PauseAudioDevice(sdl.audio, 0);
    }
    wait_for_frame(f, r.previous, f > 0);
    if (!controls.stop) show_frame(sdl, r.frame);
  }

  // The last frame stays for its own time like every other, and its sound plays out.
  if (r.header.frame_count > 0) wait_for_frame(r.header.frame_count, r.frame, true);
  while (!controls.stop && has_sound && SDL_GetQueuedAudioSize(sdl.audio) > 0) {
    poll_events(controls, kEventWaitMs);
    if (controls.paused != was_paused) {
      was_paused = controls.paused;
      SDL_PauseAudioDevice(sdl.audio, controls.paused ? 1 : 0);
    }
  }
  return true;
}

}  // namespace zafplay
