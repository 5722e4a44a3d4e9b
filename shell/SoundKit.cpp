/*
 * Opens the SDL audio output when the first stream is asked for and closes it again.
 * InstallStartOnFirstSound puts a CStartOnFirstSound in front of the current channel; its
 * OpenStream calls Start once, then passes calls on to the wrapped kit. Start and Stop share
 * g_open, which records whether the output is open.
 */
#include "shell/SoundKit.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <memory>

namespace soundkit {
namespace {
bool g_open = false;

// Each failure after the first step quits the subsystem again, so the next driver begins from a
// closed state and SDL's init count stays balanced.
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
  // At 44100 Hz a chunk of 2048 sample frames lasts about 46 ms.
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

struct SInstalled {
  std::unique_ptr<CStartOnFirstSound> channel;
  ISoundChannel* previous = nullptr;
};
SInstalled& Installed() {
  static SInstalled installed;
  return installed;
}

}  // namespace

const std::vector<std::string>& FallbackDrivers() {
  static const std::vector<std::string> drivers = {"alsa", "pulseaudio"};
  return drivers;
}

bool Start(std::string& errorText) {
  if (g_open) return true;
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // SIGTERM and SIGINT are the designer's
  // A failed try leaves its message in errorText even if a later driver works, so the text counts
  // only when Start returns false.
  if (TryOpen(nullptr, errorText)) return g_open = true;
  for (const auto& driver : FallbackDrivers())
    if (TryOpen(driver.c_str(), errorText)) return g_open = true;
  return false;
}

bool IsStarted() { return g_open; }

void Stop() {
  if (!g_open) return;
  // The mixer closes first because it plays through the subsystem shut down next.
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_open = false;
}

void Silence() {
  if (g_open) Mix_HaltMusic();
}

CStartOnFirstSound::CStartOnFirstSound(ISoundChannel& kit, StartFn start, FailureFn onFailure)
    : m_kit(kit), m_start(std::move(start)), m_onFailure(std::move(onFailure)) {}

SoundStream* CStartOnFirstSound::OpenStream(const std::string& path) {
  // Either flag ends the trying: after a failure, later calls return null at once without another
  // start or report.
  if (!m_bStarted && !m_bFailed) {
    std::string error;
    if (m_start(error)) {
      m_bStarted = true;
    } else {
      m_bFailed = true;
      if (m_onFailure) m_onFailure(error);
    }
  }
  if (!m_bStarted) {
    m_nError = kErrUninitialised;
    return nullptr;
  }
  return m_kit.OpenStream(path);
}

void CStartOnFirstSound::CloseStream(SoundStream* stream) {
  if (m_bStarted) m_kit.CloseStream(stream);
}

int CStartOnFirstSound::GetLengthMs(SoundStream* stream) {
  return m_bStarted ? m_kit.GetLengthMs(stream) : 0;
}

int CStartOnFirstSound::GetTimeMs(SoundStream* stream) {
  return m_bStarted ? m_kit.GetTimeMs(stream) : 0;
}

int CStartOnFirstSound::PlayStream(SoundStream* stream) {
  if (m_bStarted) return m_kit.PlayStream(stream);
  m_nError = kErrUninitialised;
  return -1;
}

void CStartOnFirstSound::StopStream(SoundStream* stream) {
  if (m_bStarted) m_kit.StopStream(stream);
}

void CStartOnFirstSound::StopChannel() {
  if (m_bStarted) m_kit.StopChannel();
}

void InstallStartOnFirstSound(CStartOnFirstSound::FailureFn onFailure) {
  SInstalled& installed = Installed();
  // A second install changes nothing, and its onFailure is dropped.
  if (installed.channel) return;
  ISoundChannel& kit = GetSoundChannel();
  auto channel = std::make_unique<CStartOnFirstSound>(kit, Start, std::move(onFailure));
  installed.previous = SetSoundChannel(channel.get());
  if (installed.previous) {
    // A kit installed before (a test's fake) stays the one that plays.
    SetSoundChannel(installed.previous);
    installed.previous = nullptr;
    return;
  }
  installed.channel = std::move(channel);
}

void UninstallStartOnFirstSound() {
  SInstalled& installed = Installed();
  if (!installed.channel) return;
  // A kit a test installed over ours stays.
  ISoundChannel* current = SetSoundChannel(installed.previous);
  // Taking out the current channel is the only way used here to see it; if it is not ours, it goes
  // straight back.
  if (current != installed.channel.get()) SetSoundChannel(current);
  // Freed only after the swap, so the installed pointer does not dangle.
  installed.channel.reset();
}

}  // namespace soundkit
