// The sound output opens with the first sound, not at start: queries before it start nothing,
// a start that fails is told once with the kit's reason, and the designer goes on without sound.
#include <fstream>

#include <gtest/gtest.h>

#include "platform/framework/Prompt.h"
#include "platform/module/Module.h"
#include "shell/SoundKit.h"
#include "tests/shell/FakeShellDocument.h"
#include "tests/shell/ShellFixture.h"

namespace {

using soundkit::CStartOnFirstSound;

// A kit that counts what reaches it.
class CountingKit : public ISoundChannel {
 public:
  int opens = 0, calls = 0;
  bool IsReady() const override { return true; }
  SoundStream* OpenStream(const std::string&) override {
    ++opens;
    return reinterpret_cast<SoundStream*>(opens);
  }
  void CloseStream(SoundStream*) override { ++calls; }
  int GetLengthMs(SoundStream*) override { return ++calls, 1000; }
  int GetTimeMs(SoundStream*) override { return ++calls, 10; }
  int PlayStream(SoundStream*) override { return ++calls, 0; }
  void StopStream(SoundStream*) override { ++calls; }
  bool IsPlaying() override { return ++calls, true; }
  bool IsPaused() override { return ++calls, false; }
  int SetPaused(bool) override { return ++calls, 1; }
  void StopChannel() override { ++calls; }
  int LastError() override { return kErrFileLoad; }
};

TEST(FirstSound, NothingStartsBeforeTheFirstStreamOpensAndTheStartComesOnce) {
  CountingKit kit;
  int starts = 0;
  CStartOnFirstSound channel(
      kit, [&starts](std::string&) { return ++starts, true; }, nullptr);
  // What the panes ask while nothing was played yet.
  EXPECT_TRUE(channel.IsReady());
  EXPECT_FALSE(channel.IsPlaying());
  EXPECT_FALSE(channel.IsPaused());
  EXPECT_EQ(0, channel.SetPaused(true));
  channel.StopChannel();
  EXPECT_EQ(0, channel.GetTimeMs(nullptr));
  EXPECT_EQ(0, starts);
  EXPECT_EQ(0, kit.calls);

  SoundStream* first = channel.OpenStream("a.wav");
  EXPECT_EQ(1, starts);
  EXPECT_NE(nullptr, first);
  channel.OpenStream("b.wav");
  EXPECT_EQ(1, starts);
  EXPECT_EQ(2, kit.opens);
  // From now on everything goes to the kit.
  EXPECT_TRUE(channel.IsPlaying());
  EXPECT_EQ(1000, channel.GetLengthMs(first));
  EXPECT_EQ(ISoundChannel::kErrFileLoad, channel.LastError());
}

TEST(FirstSound, AFailedStartIsToldOnceAndNothingPlaysAfterwards) {
  CountingKit kit;
  int starts = 0;
  std::vector<std::string> told;
  CStartOnFirstSound channel(
      kit,
      [&starts](std::string& error) {
        ++starts;
        error = "no output device";
        return false;
      },
      [&told](const std::string& error) { told.push_back(error); });
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(nullptr, channel.OpenStream("a.wav"));
    EXPECT_EQ(ISoundChannel::kErrUninitialised, channel.LastError());
    EXPECT_FALSE(channel.IsReady());
    EXPECT_EQ(-1, channel.PlayStream(nullptr));
  }
  EXPECT_EQ(1, starts);
  EXPECT_EQ(std::vector<std::string>{"no output device"}, told);
  EXPECT_EQ(0, kit.opens);
  EXPECT_EQ(0, kit.calls);
}

// The designer's own start, with SDL on its dummy driver.
class SoundAtFirstUse : public kwtest::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    shell.m_bCreateDocument = false;
    shell.runWelcome = [](CWelcomeDlg&) { return int(CWelcomeDlg::kCancelled); };
    // An output an earlier test opened in this process.
    soundkit::Stop();
  }
  void TearDown() override {
    ShellFixture::TearDown();
    platform::module::SetMissingForTest("sound", false);
  }
  CFakeShellDocument doc;
  ScopedShellDocument installed{&doc};
  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped{prompt};
};

TEST_F(SoundAtFirstUse, TheStartOpensNoOutputAndTheFirstSoundDoes) {
  KW_REQUIRE_DISPLAY();
  ASSERT_TRUE(shell.Start({"/p/demo.kw6"}));
  ASSERT_TRUE(kwtest::WaitFor([&] { return !doc.opened.empty(); }));
  EXPECT_FALSE(soundkit::IsStarted());
  ISoundChannel& kit = GetSoundChannel();
  EXPECT_TRUE(kit.IsReady());
  EXPECT_FALSE(kit.IsPlaying());
  EXPECT_FALSE(soundkit::IsStarted());
  // A file that is not there still needs the output open to say so.
  EXPECT_EQ(nullptr, kit.OpenStream(Dir() + "/missing.wav"));
  EXPECT_TRUE(soundkit::IsStarted());
  EXPECT_EQ(ISoundChannel::kErrFileNotFound, kit.LastError());
  EXPECT_TRUE(prompt.messages.empty());
  EXPECT_EQ(1, shell.m_bSoundAvailable);
}

TEST_F(SoundAtFirstUse, WhenTheFirstSoundCannotPlayTheAuthorIsToldOnceAndTheDesignerGoesOn) {
  KW_REQUIRE_DISPLAY();
  platform::module::SetMissingForTest("sound", true);
  ASSERT_TRUE(shell.Start({"/p/demo.kw6"}));
  ASSERT_TRUE(kwtest::WaitFor([&] { return !doc.opened.empty(); }));
  EXPECT_TRUE(prompt.messages.empty());
  const std::string wav = Dir() + "/tone.wav";
  std::ofstream(wav) << "RIFF";
  for (int i = 0; i < 2; ++i) EXPECT_EQ(nullptr, GetSoundChannel().OpenStream(wav));
  ASSERT_EQ(1u, prompt.messages.size());
  EXPECT_EQ("Failed to initialize sound system: The component kwmod_sound.so is not installed.",
            prompt.messages[0].text);
  EXPECT_EQ(0, shell.m_bSoundAvailable);
  EXPECT_FALSE(GetSoundChannel().IsReady());
  EXPECT_FALSE(soundkit::IsStarted());
  EXPECT_NE(nullptr, shell.GetFrame());
}

}  // namespace
