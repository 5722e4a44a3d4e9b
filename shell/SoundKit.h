#pragma once
// Process-wide start and end of the sound output (SDL2 with SDL2_mixer, from the sound module).
// The output opens with the first sound, not at start: opening it loads SDL and starts its
// audio thread, and closing it waits for that thread.
#include <functional>
#include <string>
#include <vector>

#include "resources/media/SoundChannel.h"

namespace soundkit {

// Opens 44100 Hz output: first with the default driver, then with each fall-back driver.
// False with the last error text when none works; the program then goes on without sound.
bool Start(std::string& errorText);
bool IsStarted();
// Closes the output; this waits for SDL's audio thread to end.
void Stop();
// Halts what plays and leaves the output to the end of the process, which closes it without
// waiting on the audio thread. A later Start finds it open.
void Silence();
// The drivers tried after the default one.
const std::vector<std::string>& FallbackDrivers();

// A kit (the mixer's channel 0) behind a channel that starts the output with the first stream
// opened. When that start fails, `onFailure` gets the error text once and from then on nothing
// plays: IsReady is false, as for a kit that could not be started at all. Until the first
// sound, the queries answer as an idle kit does and start nothing.
class CStartOnFirstSound : public ISoundChannel {
 public:
  using StartFn = std::function<bool(std::string& error)>;
  using FailureFn = std::function<void(const std::string& error)>;
  CStartOnFirstSound(ISoundChannel& kit, StartFn start, FailureFn onFailure);

  bool IsReady() const override { return !m_bFailed; }
  SoundStream* OpenStream(const std::string& path) override;
  void CloseStream(SoundStream* stream) override;
  int GetLengthMs(SoundStream* stream) override;
  int GetTimeMs(SoundStream* stream) override;
  int PlayStream(SoundStream* stream) override;
  void StopStream(SoundStream* stream) override;
  bool IsPlaying() override { return m_bStarted && m_kit.IsPlaying(); }
  bool IsPaused() override { return m_bStarted && m_kit.IsPaused(); }
  int SetPaused(bool paused) override { return m_bStarted ? m_kit.SetPaused(paused) : 0; }
  void StopChannel() override;
  int LastError() override { return m_bStarted ? m_kit.LastError() : m_nError; }

 private:
  ISoundChannel& m_kit;
  StartFn m_start;
  FailureFn m_onFailure;
  bool m_bStarted = false;
  bool m_bFailed = false;
  int m_nError = kErrNone;
};

// Installs such a channel over the default kit with Start as its start, unless another kit is
// installed already (a test's); Uninstall puts back what was there.
void InstallStartOnFirstSound(CStartOnFirstSound::FailureFn onFailure);
void UninstallStartOnFirstSound();

}  // namespace soundkit
