#include "kom2zaf/preview/sdl_loader.h"

#include <dlfcn.h>

namespace preview {
namespace {

constexpr char kLibrary[] = "libSDL2-2.0.so.0";  // the name every SDL 2 release answers to

// Resolves every function into table; false, with the library closed again, when it
// cannot be opened or one is missing. A loaded library stays for the program's life:
// the window may close and open again.
bool load(SdlFunctions& table) {
  void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!library) return false;
  bool complete = true;
#define PREVIEW_SDL_RESOLVE(name)                                                    \
  table.name = reinterpret_cast<decltype(table.name)>(dlsym(library, "SDL_" #name)); \
  complete = complete && table.name;
  PREVIEW_SDL_FUNCTIONS(PREVIEW_SDL_RESOLVE)
#undef PREVIEW_SDL_RESOLVE
  if (!complete) {
    table = SdlFunctions{};
    dlclose(library);
  }
  return complete;
}

}  // namespace

const SdlFunctions* sdl_functions() {
  static SdlFunctions table;
  static const bool loaded = load(table);
  return loaded ? &table : nullptr;
}

}  // namespace preview
