/*
 * Plays sound files through SDL_mixer's single music stream and hands out the channel object the
 * callers share. A stream pointer is a Mix_Music under another type: OpenStream makes it,
 * PlayStream notes it in m_pCurrent, and CloseStream frees it. Since the mixer answers for its one
 * music and not for a particular stream, m_pCurrent decides whether a time query or a stop
 * concerns the stream passed in. GetSoundChannel returns the built-in mixer unless SetSoundChannel
 * has installed another object.
 */
#include "resources/media/SoundChannel.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstring>

#include "platform/file/ReadFile.h"

namespace {

// Channel 0 is SDL_mixer's one music stream: streamed from the file, never decoded whole.
class CMixerChannel : public ISoundChannel {
 public:
  // Mix_QuerySpec returns the number of times the audio device was opened, so zero means the mixer
  // was never started or is closed again.
  bool IsReady() const override {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    return Mix_QuerySpec(&rate, &format, &channels) != 0;
  }
  SoundStream* OpenStream(const std::string& path) override {
    m_nError = kErrNone;
    if (!IsReady()) return Fail(kErrUninitialised);
    // Opened here first, so that a FIFO or a device is not found, as a folder, instead of
    // holding the caller; the mixer opens the file checked through the descriptor's name.
    const platform::CFileDescriptor checked(platform::OpenRegularFile(path));
    if (!checked.IsOpen()) return Fail(kErrFileNotFound);
    // The mixer opens by the descriptor's name, so checked has to stay open until this call
    // returns.
    Mix_Music* music = Mix_LoadMUS(platform::DescriptorPath(checked.Get()).c_str());
    if (!music) {
      const char* why = Mix_GetError();
      // The first letter is left out of both words so that either case matches, as in
      // "Unrecognized" and "unrecognized".
      return Fail(why && (std::strstr(why, "nrecognized") || std::strstr(why, "nknown"))
                      ? kErrFileUnknown
                      : kErrFileLoad);
    }
    return reinterpret_cast<SoundStream*>(music);
  }
  void CloseStream(SoundStream* stream) override {
    if (!stream) return;
    // m_pCurrent is cleared along with the free, or a later stream allocated at the same address
    // could pass for the one playing.
    if (stream == m_pCurrent) {
      Mix_HaltMusic();
      m_pCurrent = nullptr;
    }
    Mix_FreeMusic(Music(stream));
  }
  int GetLengthMs(SoundStream* stream) override {
    // An unknown length, reported by the mixer as a negative number, becomes 0; 2.5 seconds
    // becomes 2500.
    const double seconds = stream ? Mix_MusicDuration(Music(stream)) : -1;
    return seconds > 0 ? int(seconds * 1000.0) : 0;
  }
  int GetTimeMs(SoundStream* stream) override {
    if (!stream || stream != m_pCurrent || !Mix_PlayingMusic()) return 0;
    const double seconds = Mix_GetMusicPosition(Music(stream));
    return seconds > 0 ? int(seconds * 1000.0) : 0;
  }
  int PlayStream(SoundStream* stream) override {
    // The 1 plays the music once through, with no repeat.
    if (!stream || Mix_PlayMusic(Music(stream), 1) != 0) {
      m_nError = kErrPlay;
      return -1;
    }
    m_pCurrent = stream;
    return 0;
  }
  void StopStream(SoundStream* stream) override {
    if (stream && stream == m_pCurrent) {
      Mix_HaltMusic();
      m_pCurrent = nullptr;
    }
  }
  // Paused music still counts as playing here; IsPaused tells the two apart.
  bool IsPlaying() override { return IsReady() && Mix_PlayingMusic() != 0; }
  bool IsPaused() override { return IsReady() && Mix_PausedMusic() != 0; }
  int SetPaused(bool paused) override {
    if (!IsReady()) return 0;
    if (paused)
      Mix_PauseMusic();
    else
      Mix_ResumeMusic();
    return 1;
  }
  void StopChannel() override {
    if (!IsReady()) return;
    Mix_HaltMusic();
    m_pCurrent = nullptr;
  }
  int LastError() override { return m_nError; }

 private:
  static Mix_Music* Music(SoundStream* s) { return reinterpret_cast<Mix_Music*>(s); }
  SoundStream* Fail(int code) {
    m_nError = code;
    return nullptr;
  }
  int m_nError = kErrNone;
  SoundStream* m_pCurrent = nullptr;
};

CMixerChannel g_mixer;
ISoundChannel* g_pChannel = nullptr;

}  // namespace

ISoundChannel& GetSoundChannel() { return g_pChannel ? *g_pChannel : g_mixer; }

ISoundChannel* SetSoundChannel(ISoundChannel* channel) {
  ISoundChannel* before = g_pChannel;
  g_pChannel = channel;
  return before;
}

std::string SoundErrorText(int code) {
  // The code is the index, so the order must stay: 9, kErrFileNotFound, gives "File not found".
  // The table covers 0 to 18, and 19 gives "Unknown error".
  static const char* const kTexts[] = {
      "No errors",
      "Cannot call this command after FSOUND_Init.  Call FSOUND_Close first.",
      "This command failed because FSOUND_Init was not called",
      "Error initializing output device.",
      "The output device is already in use and cannot be reused.",
      "Playing the sound failed.",
      "Soundcard does not support the features needed for this soundsystem (16bit stereo output)",
      "Error setting cooperative level for hardware.",
      "Error creating hardware sound buffer.",
      "File not found",
      "Unknown file format",
      "Error loading file",
      "Not enough memory ",
      "The version number of this file format is not supported",
      "An invalid parameter was passed to this function",
      "Tried to use an EAX command on a non EAX enabled channel or output.",
      "Failed to allocate a new channel",
      "Recording not supported on this device",
      "Required Mediaplayer codec is not installed",
  };
  if (code < 0 || code >= int(std::size(kTexts))) return "Unknown error";
  return kTexts[code];
}
