// SDL taken from its shared library at run time, the first time a window is wanted: a
// conversion that opens no window never loads SDL nor the many libraries it brings in.
// SDL's headers still give the types, constants and function signatures.
#pragma once

#include <SDL.h>

namespace preview {

// The SDL functions the window back end calls, each named without its SDL_ prefix
// (SDL_BlitSurface is a macro for SDL_UpperBlit).
#define PREVIEW_SDL_FUNCTIONS(X)                                              \
  X(InitSubSystem) X(Quit) X(SetHint) X(GetDisplayUsableBounds)               \
  X(CreateWindow) X(DestroyWindow) X(GetWindowSurface) X(UpdateWindowSurface) \
  X(CreateRGBSurfaceWithFormat) X(FreeSurface) X(UpperBlit)                   \
  X(PollEvent) X(GetModState) X(GetTicks) X(Delay)

struct SdlFunctions {
#define PREVIEW_SDL_POINTER(name) decltype(&SDL_##name) name = nullptr;
  PREVIEW_SDL_FUNCTIONS(PREVIEW_SDL_POINTER)
#undef PREVIEW_SDL_POINTER
};

// The functions, the library loaded on the first call. Null when the library cannot be
// loaded or lacks one of them, on that call and every later one.
const SdlFunctions* sdl_functions();

}  // namespace preview
