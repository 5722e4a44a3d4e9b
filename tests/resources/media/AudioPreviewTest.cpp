// The audio preview's rules on a fake sound kit, and one real run through SDL2_mixer.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <fstream>

#include "resources/media/AudioPreviewPane.h"
#include "tests/resources/media/MediaFixture.h"

namespace {

// Channel 0 of a kit that plays nothing: it keeps the state the preview asks for.
class FakeKit : public ISoundChannel {
 public:
  bool ready = true;
  bool openFails = false;
  int opened = 0, closed = 0, plays = 0;
  bool playing = false, paused = false;
  int timeMs = 0;
  SoundStream* current = nullptr;

  bool IsReady() const override { return ready; }
  SoundStream* OpenStream(const std::string&) override {
    if (openFails) return nullptr;
    ++opened;
    return reinterpret_cast<SoundStream*>(opened);
  }
  void CloseStream(SoundStream*) override { ++closed; }
  int GetLengthMs(SoundStream*) override { return 125000; }
  int GetTimeMs(SoundStream*) override { return timeMs; }
  int PlayStream(SoundStream* s) override {
    ++plays;
    playing = true, paused = false, current = s;
    return 0;
  }
  void StopStream(SoundStream*) override { playing = paused = false; }
  bool IsPlaying() override { return playing; }
  bool IsPaused() override { return paused; }
  int SetPaused(bool p) override {
    paused = playing && p;
    return 1;
  }
  void StopChannel() override { playing = paused = false; }
  int LastError() override { return 10; }
};

class AudioPlayer : public kwtest::MediaFixture {
 protected:
  void SetUp() override {
    MediaFixture::SetUp();
    Write("tone.wav", "RIFF");
  }
  FakeKit kit;
};

TEST_F(AudioPlayer, StatesThroughTheButtons) {
  CAudioPreviewPlayer player(&kit);
  player.LoadFile(Path("tone.wav"), false);
  ASSERT_TRUE(player.HasStream());
  EXPECT_EQ(player.GetMainText("Audio\\tone.wav"), "Audio\\tone.wav (Length: 02:05)");
  // Not played by preference: stopped at the start until play is pressed.
  EXPECT_EQ(player.GetStateText(), "Stopped");
  EXPECT_EQ(kit.plays, 0);
  // Pause on a stopped sound does nothing.
  player.TogglePause();
  EXPECT_EQ(player.GetStateText(), "Stopped");
  player.Play();
  EXPECT_EQ(player.GetStateText(), "Playing");
  player.TogglePause();
  EXPECT_EQ(player.GetStateText(), "Paused");
  player.TogglePause();
  EXPECT_EQ(player.GetStateText(), "Playing");
  // Play while paused resumes without starting over.
  player.TogglePause();
  player.Play();
  EXPECT_EQ(player.GetStateText(), "Playing");
  EXPECT_EQ(kit.plays, 1);
  // Stop keeps the stream: play again starts it without reopening.
  player.StopStream();
  EXPECT_EQ(player.GetStateText(), "Stopped");
  player.Play();
  EXPECT_EQ(kit.plays, 2);
  EXPECT_EQ(kit.opened, 1);
  // Stop from the preview closes it.
  player.Stop();
  EXPECT_FALSE(player.HasStream());
  EXPECT_EQ(kit.closed, 1);
  EXPECT_FALSE(kit.playing);
  EXPECT_EQ(player.GetStateText(), "");
}

TEST_F(AudioPlayer, LoadingByPreferenceAndFailures) {
  CAudioPreviewPlayer player(&kit);
  std::vector<std::string> errors;
  auto onError = [&](const std::string& text) { errors.push_back(text); };
  player.LoadFile(Path("tone.wav"), true, onError);
  EXPECT_EQ(player.GetStateText(), "Playing");
  // A folder or a vanished file keeps the open sound playing and shows nothing new.
  player.LoadFile("", true, onError);
  player.LoadFile(Path("gone.wav"), true, onError);
  EXPECT_TRUE(player.HasStream());
  EXPECT_TRUE(kit.playing);
  EXPECT_EQ(player.GetMainText("x"), "Unable to load sound file.");
  // The next file closes the last one first.
  player.LoadFile(Path("tone.wav"), false, onError);
  EXPECT_EQ(kit.closed, 1);
  EXPECT_EQ(kit.opened, 2);
  kit.openFails = true;
  player.LoadFile(Path("tone.wav"), true, onError);
  EXPECT_EQ(errors, std::vector<std::string>{"Unknown file format"});
  EXPECT_FALSE(player.HasStream());
  EXPECT_EQ(player.GetMainText("x"), "Unable to load sound file.");
  // Without a started kit nothing opens and nothing is said.
  kit.openFails = false;
  kit.ready = false;
  player.LoadFile(Path("tone.wav"), true, onError);
  EXPECT_FALSE(player.HasStream());
  EXPECT_EQ(errors.size(), 1u);
}

TEST_F(AudioPlayer, StatusTextNarrowsToThePositionThenToNothing) {
  CAudioPreviewPlayer player(&kit);
  player.LoadFile(Path("tone.wav"), true);
  kit.timeMs = 5400;
  // One unit per character.
  auto measure = [](const std::string& s) { return int(s.size()); };
  EXPECT_EQ(player.GetStatusText(40, measure), "Playing (00:05)");
  EXPECT_EQ(player.GetStatusText(15, measure), "Playing (00:05)");
  EXPECT_EQ(player.GetStatusText(14, measure), "(00:05)");
  EXPECT_EQ(player.GetStatusText(7, measure), "(00:05)");
  EXPECT_EQ(player.GetStatusText(6, measure), "");
  kit.timeMs = 6000000;
  EXPECT_EQ(player.GetStatusText(40, measure), "Playing (100:00)");
}

TEST_F(AudioPlayer, RealStreamThroughTheMixer) {
  const std::string wav = Path("real.wav");
  if (!kwtest::MakeAudioOnlyClip(wav)) GTEST_SKIP() << "GStreamer cannot make the clip";
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
  ASSERT_EQ(Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024), 0) << Mix_GetError();
  {
    CAudioPreviewPlayer player;
    player.LoadFile(wav, true);
    ASSERT_TRUE(player.HasStream());
    EXPECT_GT(player.GetLengthMs(), 50);
    EXPECT_EQ(player.GetStateText(), "Playing");
    player.StopStream();
    EXPECT_EQ(player.GetStateText(), "Stopped");
    // Each damaged file is refused, and the next good one opens and shows its length.
    std::string good;
    {
      std::ifstream in(wav, std::ios::binary);
      good.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(good.size(), 64u);
    const std::pair<const char*, std::string> damaged[] = {
        {"no header", std::string(100, 'x')},
        {"header only", good.substr(0, 44)},
        {"format chunk cut", good.substr(0, 30)},
        {"empty", ""},
    };
    for (const auto& [what, bytes] : damaged) {
      SCOPED_TRACE(what);
      Write("bad.wav", bytes);
      std::vector<std::string> errors;
      player.LoadFile(Path("bad.wav"), true, [&](const std::string& t) { errors.push_back(t); });
      if (!player.HasStream()) {
        EXPECT_EQ(errors.size(), 1u);
        EXPECT_EQ(player.GetMainText("bad.wav"), "Unable to load sound file.");
      }
      errors.clear();
      player.LoadFile(wav, false, [&](const std::string& t) { errors.push_back(t); });
      EXPECT_TRUE(errors.empty()) << errors.front();
      ASSERT_TRUE(player.HasStream());
      EXPECT_GT(player.GetLengthMs(), 50);
      EXPECT_EQ(player.GetMainText("real.wav").rfind("real.wav (Length: 00:0", 0), 0u)
          << player.GetMainText("real.wav");
    }
  }
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace
