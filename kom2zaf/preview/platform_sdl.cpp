// The platform in a window: the graphics mode is a window showing the 320 x 200 screen
// through its palette, enlarged by a whole factor; the text mode is the user's terminal,
// with the window closed. Keys come from the window's keyboard events, Ctrl from the
// window's modifier state, the clock from the time of day.
//
// The window opens only when standard input is a terminal and a display can be reached:
// scripts and pipes convert at full speed with no window. SDL itself is loaded only then
// (sdl_loader.h); when it cannot be, there is no window either. Every poll of the keys,
// the clock or Ctrl also handles the window's events and shows the screen as it stands
// (at most every kPresentMilliseconds), so the window stays alive through pauses and waits.
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <ctime>
#include <string_view>

#include "kom2zaf/preview/platform.h"
#include "kom2zaf/preview/sdl_loader.h"
#include "kom2zaf/preview/window_mapping.h"

namespace preview::platform {
namespace {

constexpr char kWindowTitle[] = "kom2zaf  [Space] pause/step  [Esc] stop  [Ctrl] full speed";
constexpr uint32_t kPresentMilliseconds = 20;
constexpr int kKeyBufferSize = 16;  // further keys are dropped while it is full
constexpr uint8_t kEscape = 27;     // what closing the window sends
constexpr long kNanosecondsPerHundredth = 10000000;

struct Window {
  SDL_Window* window = nullptr;
  SDL_Surface* picture = nullptr;  // the enlarged screen, 0x00RRGGBB per pixel
  int scale = 1;
  uint32_t presented_at = 0;
  bool stale = true;  // the window needs drawing whatever the screen holds
};

const SdlFunctions* sdl = nullptr;  // set once SDL is loaded
Window win;
uint8_t mode = kTextMode;
std::array<uint8_t, kScreenBytes> screen{};
std::array<uint8_t, kScreenBytes> shown{};  // the screen as last presented
std::array<uint32_t, 256> palette{};        // 0x00RRGGBB per colour number

std::array<uint8_t, kKeyBufferSize> keys{};
int key_first = 0;
int key_count = 0;

void push_key(uint8_t ch) {
  if (key_count == kKeyBufferSize) return;
  keys[size_t((key_first + key_count) % kKeyBufferSize)] = ch;
  ++key_count;
}

// Frees what open_window made, whatever part of it succeeded.
void release_window() {
  if (win.picture) sdl->FreeSurface(win.picture);
  if (win.window) sdl->DestroyWindow(win.window);
  win = Window{};
  sdl->Quit();
}

// The displays the environment can name, X first, then Wayland, with SDL's driver for each.
struct Display {
  const char* variable;
  const char* driver;
};
constexpr Display kDisplays[] = {{"DISPLAY", "x11"}, {"WAYLAND_DISPLAY", "wayland"}};
constexpr char kDriverVariable[] = "SDL_VIDEODRIVER";  // the driver the user picked for SDL

// Whether the environment names a display or picks a driver: without either, SDL is not
// even loaded.
bool display_named() {
  if (std::getenv(kDriverVariable)) return true;
  for (const Display& d : kDisplays)
    if (std::getenv(d.variable)) return true;
  return false;
}

// Starts SDL's video on a display the environment names, or with the driver the user
// picked. No other driver is tried: those that find no display can print to the terminal,
// and a console driver would take the whole screen.
bool start_video() {
  if (std::getenv(kDriverVariable)) return sdl->InitSubSystem(SDL_INIT_VIDEO) == 0;
  for (const Display& d : kDisplays) {
    if (!std::getenv(d.variable)) continue;
    sdl->SetHint(SDL_HINT_VIDEODRIVER, d.driver);
    if (sdl->InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
  }
  return false;
}

// KOM2ZAF_PREVIEW=0 turns the window off, so a conversion from a terminal runs unpaced.
constexpr char kPreviewVariable[] = "KOM2ZAF_PREVIEW";

bool preview_turned_off() {
  const char* v = std::getenv(kPreviewVariable);
  return v != nullptr && std::string_view(v) == "0";
}

bool open_window() {
  if (preview_turned_off() || !isatty(0) || !display_named()) return false;
  sdl = sdl_functions();
  if (!sdl) return false;
  // Ctrl-C in the terminal keeps ending the program as it always has.
  sdl->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (!start_video()) return false;

  SDL_Rect usable;
  win.scale = kLargestScale;
  if (sdl->GetDisplayUsableBounds(0, &usable) == 0) win.scale = window_scale(usable.w, usable.h);
  int width = kScreenWidth * win.scale;
  int height = kScreenHeight * win.scale;
  win.window = sdl->CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 width, height, SDL_WINDOW_SHOWN);
  if (win.window)
    win.picture = sdl->CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
  if (!win.window || !win.picture || !sdl->GetWindowSurface(win.window)) {
    release_window();
    return false;
  }
  return true;
}

// Draws the screen into the window when it changed or the window asks for it.
void present() {
  uint32_t now = sdl->GetTicks();
  if (now - win.presented_at < kPresentMilliseconds) return;
  if (!win.stale && shown == screen) return;
  SDL_Surface* surface = sdl->GetWindowSurface(win.window);
  if (!surface) return;

  auto* base = static_cast<uint8_t*>(win.picture->pixels);
  for (int y = 0; y < win.picture->h; ++y) {
    auto* line = reinterpret_cast<uint32_t*>(base + y * win.picture->pitch);
    const uint8_t* source = &screen[size_t((y / win.scale) * kScreenWidth)];
    for (int x = 0; x < win.picture->w; ++x) line[x] = palette[source[x / win.scale]];
  }
  sdl->UpperBlit(win.picture, nullptr, surface, nullptr);
  sdl->UpdateWindowSurface(win.window);
  shown = screen;
  win.stale = false;
  win.presented_at = now;
}

// Takes in the window's events, then shows the screen.
void pump() {
  if (!win.window) return;
  SDL_Event event;
  while (sdl->PollEvent(&event)) {
    if (event.type == SDL_KEYDOWN) {
      std::array<uint8_t, 2> chars{};
      int n = key_characters(event.key.keysym.sym, event.key.keysym.mod, chars);
      for (int i = 0; i < n; ++i) push_key(chars[size_t(i)]);
    } else if (event.type == SDL_QUIT) {
      push_key(kEscape);
    } else if (event.type == SDL_WINDOWEVENT) {
      win.stale = true;
    }
  }
  present();
}

}  // namespace

uint8_t get_display_mode() { return mode; }

void set_display_mode(uint8_t new_mode) {
  if (new_mode == kGraphicsMode) {
    if (!win.window && !open_window()) return;
    screen.fill(0);
    palette.fill(0);
    key_first = key_count = 0;
    win.stale = true;
  } else if (win.window) {
    release_window();
  }
  mode = new_mode;
}

void set_dac_register(uint8_t colour, uint8_t red, uint8_t green, uint8_t blue) {
  palette[colour] =
      uint32_t(widen_level(red)) << 16 | uint32_t(widen_level(green)) << 8 | widen_level(blue);
  win.stale = true;
}

std::span<uint8_t, kScreenBytes> screen_memory() { return screen; }

int clock_hundredths() {
  pump();
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return int(now.tv_nsec / kNanosecondsPerHundredth);
}

bool key_waiting() {
  pump();
  return key_count > 0;
}

int read_char() {
  while (key_count == 0) {
    if (!win.window) return 0;  // no window, no keys to wait for
    pump();
    sdl->Delay(1);
  }
  uint8_t ch = keys[size_t(key_first)];
  key_first = (key_first + 1) % kKeyBufferSize;
  --key_count;
  return ch;
}

bool ctrl_held() {
  pump();
  return win.window && (sdl->GetModState() & KMOD_CTRL) != 0;
}

void wait_briefly() {
  if (win.window) sdl->Delay(1);
}

}  // namespace preview::platform
