#include "shell/SoundKit.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace soundkit {
namespace {
bool g_open = false;

bool TryOpen(const char* driver, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return false;
  }
  if (driver && SDL_AudioInit(driver) != 0) {
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
    error = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}
}  // namespace

const std::vector<std::string>& FallbackDrivers() {
  static const std::vector<std::string> drivers = {"alsa", "pulseaudio"};
  return drivers;
}

bool Start(std::string& errorText) {
  if (g_open) return true;
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // SIGTERM and SIGINT are the designer's
  if (TryOpen(nullptr, errorText)) return g_open = true;
  for (const auto& driver : FallbackDrivers())
    if (TryOpen(driver.c_str(), errorText)) return g_open = true;
  return false;
}

void Stop() {
  if (!g_open) return;
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_open = false;
}

}  // namespace soundkit
