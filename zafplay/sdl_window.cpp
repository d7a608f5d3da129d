#include "zafplay/sdl_window.h"

#include <fcntl.h>
#include <unistd.h>

namespace zafplay {

namespace {

constexpr const char* kNoSoundDevice = "no sound device; playing without sound";
constexpr int kSoundBufferSamples = 512;

bool sdl_failed(const char* what, std::string& error) {
  error = std::string(what) + ": " + SDL_GetError();
  return false;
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

}  // namespace

Sdl::~Sdl() {
  if (audio != 0) SDL_CloseAudioDevice(audio);
  if (texture != nullptr) SDL_DestroyTexture(texture);
  if (renderer != nullptr) SDL_DestroyRenderer(renderer);
  if (window != nullptr) SDL_DestroyWindow(window);
  SDL_Quit();
}

bool invisible_driver(std::string_view driver) {
  return driver == "dummy" || driver == "offscreen";
}

bool start_sdl(std::string& error) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // A frame is small: SDL's own drawing into the window is quick enough, and no graphics
  // driver (with its own threads and memory kept until exit) is loaded for it.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return sdl_failed("cannot open a window", error);
  return true;
}

bool open_window(Sdl& sdl, const PlaySettings& s, int frame_count, std::string& error) {
  if (invisible_driver(SDL_GetCurrentVideoDriver())) {
    error = std::string("no display to play on (SDL's video driver is '") +
            SDL_GetCurrentVideoDriver() + "')";
    return false;
  }
  const int logical_width = zafclip::frame_width(1, s.aspect);
  sdl.window = SDL_CreateWindow(window_title(s.name, 0, frame_count, false).c_str(),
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
  return true;
}

bool open_sound(Sdl& sdl, int sample_rate, std::FILE* report) {
  SDL_AudioSpec want{};
  want.freq = sample_rate;
  want.format = AUDIO_U8;
  want.channels = 1;
  want.samples = kSoundBufferSamples;
  sdl.audio = without_stderr([&] {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return SDL_AudioDeviceID(0);
    return SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  });
  if (sdl.audio == 0) std::fprintf(report, "zafplay: %s\n", kNoSoundDevice);
  return sdl.audio != 0;
}

std::string window_title(const std::string& name, int shown, int count, bool paused) {
  std::string title = "zafplay - " + name + " - frame " + std::to_string(shown + 1) + " / " +
                      std::to_string(count);
  if (paused) title += " (paused)";
  return title;
}

void present(Sdl& sdl, const zafclip::FramePicture& picture) {
  SDL_UpdateTexture(sdl.texture, nullptr, picture.data(), zaf::kFrameWidth * 3);
  SDL_RenderClear(sdl.renderer);
  SDL_RenderCopy(sdl.renderer, sdl.texture, nullptr, nullptr);
  SDL_RenderPresent(sdl.renderer);
}

// (Not SDL's own wait for an event: on X it wakes itself through the window, which fails
// once the window is gone and ends the program.)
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

}  // namespace zafplay
