// SDL2 and SDL2_mixer as the program calls them: one stub per function, bound to the sound
// module (kwmod_sound) on its first call, so that SDL loads with the first sound rather than at
// start. While the module is missing the starting calls fail as SDL's do (SDL_GetError then
// says why) and no output is open. A new SDL call needs its line here (the link says which).
#include <SDL.h>
#include <SDL_mixer.h>

#include <string>

#include "platform/module/LibraryCalls.h"

namespace {
constexpr const char* kModule = "sound";
}  // namespace

extern "C" const char* SDL_GetError(void) {
  static thread_local std::string why;
  if (!platform::module::Load(kModule, &why)) return why.c_str();
  static const auto fn =
      platform::module::BindLibraryFunction<decltype(&::SDL_GetError)>(kModule, "SDL_GetError");
  return fn();
}

// clang-format off
KW_LIBRARY_START(kModule, SDL_bool, SDL_SetHint, (const char* n, const char* v), (n, v), SDL_FALSE)
KW_LIBRARY_START(kModule, int, SDL_InitSubSystem, (Uint32 f), (f), -1)
KW_LIBRARY_START(kModule, void, SDL_QuitSubSystem, (Uint32 f), (f), (void)0)
KW_LIBRARY_START(kModule, int, SDL_AudioInit, (const char* d), (d), -1)
KW_LIBRARY_START(kModule, int, Mix_OpenAudio, (int r, Uint16 f, int c, int s), (r, f, c, s), -1)
KW_LIBRARY_START(kModule, int, Mix_QuerySpec, (int* r, Uint16* f, int* c), (r, f, c), 0)
KW_LIBRARY_START(kModule, void, Mix_CloseAudio, (void), (), (void)0)
KW_LIBRARY_CALL(kModule, void, SDL_PauseAudio, (int p), (p))
KW_LIBRARY_CALL(kModule, Mix_Music*, Mix_LoadMUS, (const char* f), (f))
KW_LIBRARY_CALL(kModule, void, Mix_FreeMusic, (Mix_Music* m), (m))
KW_LIBRARY_CALL(kModule, int, Mix_PlayMusic, (Mix_Music* m, int l), (m, l))
KW_LIBRARY_CALL(kModule, int, Mix_HaltMusic, (void), ())
KW_LIBRARY_CALL(kModule, void, Mix_PauseMusic, (void), ())
KW_LIBRARY_CALL(kModule, void, Mix_ResumeMusic, (void), ())
KW_LIBRARY_CALL(kModule, int, Mix_PausedMusic, (void), ())
KW_LIBRARY_CALL(kModule, int, Mix_PlayingMusic, (void), ())
KW_LIBRARY_CALL(kModule, double, Mix_GetMusicPosition, (Mix_Music* m), (m))
KW_LIBRARY_CALL(kModule, double, Mix_MusicDuration, (Mix_Music* m), (m))
// clang-format on
