#pragma once
// The sound kit as the previews use it: one stream at a time plays on channel 0, which the
// audio preview and the background-music page share. Error codes are the kit's numbers, whose
// texts SoundErrorText gives. The program uses SDL2_mixer (music streams); tests install a fake.
#include <string>

struct SoundStream;

class ISoundChannel {
 public:
  enum Error {
    kErrNone = 0,
    kErrUninitialised = 2,
    kErrPlay = 5,
    kErrFileNotFound = 9,
    kErrFileUnknown = 10,
    kErrFileLoad = 11,
    kErrMemory = 12,
    kErrInvalidParam = 14,
  };

  virtual ~ISoundChannel() = default;
  // Whether the application started the kit; while it did not, nothing plays.
  virtual bool IsReady() const = 0;
  // Null on failure (see LastError).
  virtual SoundStream* OpenStream(const std::string& path) = 0;
  virtual void CloseStream(SoundStream* stream) = 0;
  virtual int GetLengthMs(SoundStream* stream) = 0;
  virtual int GetTimeMs(SoundStream* stream) = 0;
  // Plays the stream on channel 0 from its start; the kit's result (-1 on failure).
  virtual int PlayStream(SoundStream* stream) = 0;
  virtual void StopStream(SoundStream* stream) = 0;
  virtual bool IsPlaying() = 0;
  virtual bool IsPaused() = 0;
  // The kit's result (1 done, 0 failed).
  virtual int SetPaused(bool paused) = 0;
  virtual void StopChannel() = 0;
  virtual int LastError() = 0;
};

// The installed kit (SDL2_mixer unless a test installed another); never null.
ISoundChannel& GetSoundChannel();
// Installs a kit (null: back to SDL2_mixer) and returns the one installed before; the caller
// keeps ownership.
ISoundChannel* SetSoundChannel(ISoundChannel* channel);

// The text of a kit error code; "Unknown error" for others.
std::string SoundErrorText(int code);
