/*
 * Drives the movie window through whole files: opening, playing, pausing, seeking, capturing a
 * frame and failing with the right text. A file is opened either by OpenFile, which waits and
 * returns the result, or by BeginOpen, which returns at once and tells the frame later with
 * KW_EVT_PLAYER_OPENED. The end of a clip also reaches the frame as an event, so tests use WaitFor
 * for what the player does in its own time. Video clips are made on the spot with GStreamer at 10
 * frames a second, and a test is skipped where that fails.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <chrono>
#include <filesystem>

#include "foundation/RasterImage.h"
#include "resources/media/DShowPlayerWnd.h"
#include "tests/resources/media/MediaFixture.h"

namespace {

using kwtest::MediaFixture;
using kwtest::WaitFor;
namespace fs = std::filesystem;

// A code without a text of its own reads as Unknown Error. The hexadecimal digits are lower case
// and not padded, so 0x00040237 ends up as 0x40237.
TEST(PlayerTexts, FailureCodesReadAsTheirTextWithTheCode) {
  const std::pair<uint32_t, const char*> cases[] = {
      {0x80004005, "Unknown Error. (0x80004005)"},
      {0x80040240, "The media type of this file is not recognized. (0x80040240)"},
      {0x80040216, "An object or name was not found. (0x80040216)"},
      {0x8004022F, "The file format is invalid. (0x8004022f)"},
      {0x80004002, "Unknown Error. (0x80004002)"},
      {0x00040237, "The state transition is not complete. (0x40237)"},
      {0x00040257,
       "Cannot play back the video stream: could not find a suitable renderer. (0x40257)"},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(CDShowPlayerWnd::ErrorText(code), text);
}

class Player : public MediaFixture {
 protected:
  CDShowPlayerWnd* MakePlayer() {
    // The frame is the parent and destroys the player with itself, so no test deletes it. Its
    // command events climb to the parent, which is why the handlers are bound there.
    auto* player = new CDShowPlayerWnd(Frame(), wxID_ANY, wxPoint(0, 0), wxSize(160, 120));
    Frame()->Bind(KW_EVT_PLAYER_COMPLETE, [this](wxCommandEvent&) { ++completions; });
    Frame()->Bind(KW_EVT_PLAYER_ERROR,
                  [this](wxCommandEvent& e) { errors.push_back(e.GetString()); });
    return player;
  }
  int completions = 0;
  std::vector<wxString> errors;
};

// With no file open Play still succeeds while Pause and Stop do not, and the video size falls back
// to 100x100.
TEST_F(Player, NothingOpenPlaysTrivially) {
  KW_REQUIRE_DISPLAY();
  CDShowPlayerWnd* player = MakePlayer();
  EXPECT_TRUE(player->Play());
  EXPECT_FALSE(player->Pause());
  EXPECT_FALSE(player->Stop(true));
  EXPECT_EQ(player->GetState(), 0);
  EXPECT_EQ(player->GetDuration(), 0);
  int w = 0, h = 0;
  player->GetVideoSize(w, h);
  EXPECT_EQ(w, 100);
  EXPECT_EQ(h, 100);
  // The volume is held between -10000 and 0, and kept even with no file open.
  const std::pair<int, int> volumes[] = {{500, 0}, {-20000, -10000}, {-2500, -2500}, {0, 0}};
  for (const auto& [given, kept] : volumes) {
    player->SetVolume(given);
    EXPECT_EQ(player->GetVolume(), kept) << given;
  }
}

TEST_F(Player, OpensAClipWithItsDurationSizeAndFrame) {
  KW_REQUIRE_DISPLAY();
  // The space and the semicolon must reach the opener as part of the name.
  const std::string clip = Path("red clip;name.avi");
  if (!kwtest::MakeTestClip(clip, 64, 48, 20)) GTEST_SKIP() << "GStreamer cannot make the clip";
  CDShowPlayerWnd* player = MakePlayer();
  ASSERT_TRUE(player->OpenFile(clip)) << player->GetLastError();
  EXPECT_NEAR(player->GetDuration(), 2.0, 0.05);
  int w = 0, h = 0;
  player->GetVideoSize(w, h);
  EXPECT_EQ(w, 64);
  EXPECT_EQ(h, 48);
  EXPECT_TRUE(player->HasVideo());
  EXPECT_TRUE(player->CanSeek());
  EXPECT_EQ(player->GetState(), 0);
  CRasterImage frame;
  ASSERT_TRUE(player->CaptureFrame(frame));
  ASSERT_EQ(frame.GetWidth(), 64);
  ASSERT_EQ(frame.GetHeight(), 48);
  EXPECT_EQ(frame.m_nBitsPerPixel, 24u);
  // The centre pixel, row 24 and column 32; the limits are loose since encoding and colour
  // conversion may shift a pure red.
  const uint8_t* p = frame.GetPixels() + (24 * 64 + 32) * 3;
  EXPECT_GT(p[0], 200);
  EXPECT_LT(p[1], 60);
  EXPECT_LT(p[2], 60);

  EXPECT_TRUE(player->Pause());
  EXPECT_EQ(player->GetState(), 1);
  EXPECT_TRUE(player->Pause());
  player->SetPosition(1.5);
  // Seeking may end later than the call, and the position may be off by one frame, 0.1 s.
  EXPECT_TRUE(WaitFor([&] { return std::abs(player->GetPosition() - 1.5) < 0.11; }));
  EXPECT_TRUE(player->Stop(true));
  EXPECT_EQ(player->GetState(), 0);
  EXPECT_TRUE(WaitFor([&] { return player->GetPosition() < 0.01; }));
}

TEST_F(Player, PlayingToTheEndRewindsAndTellsOnce) {
  KW_REQUIRE_DISPLAY();
  const std::string clip = Path("short.avi");
  if (!kwtest::MakeTestClip(clip, 32, 24, 3)) GTEST_SKIP() << "GStreamer cannot make the clip";
  CDShowPlayerWnd* player = MakePlayer();
  ASSERT_TRUE(player->OpenFile(clip)) << player->GetLastError();
  ASSERT_TRUE(player->Play());
  EXPECT_EQ(player->GetState(), 2);
  EXPECT_TRUE(player->Play());
  ASSERT_TRUE(WaitFor([&] { return completions > 0; }));
  // The player stops and rewinds by itself; no Stop is called here.
  EXPECT_EQ(player->GetState(), 0);
  EXPECT_TRUE(WaitFor([&] { return player->GetPosition() < 0.01; }));
  // A second play ends with a second notice, not with a stale one of the first.
  ASSERT_TRUE(player->Play());
  ASSERT_TRUE(WaitFor([&] { return completions > 1; }));
  EXPECT_EQ(completions, 2);
  EXPECT_TRUE(errors.empty());
}

TEST_F(Player, SoundAloneIsRefusedForWantOfAPicture) {
  KW_REQUIRE_DISPLAY();
  const std::string clip = Path("tone.wav");
  if (!kwtest::MakeAudioOnlyClip(clip)) GTEST_SKIP() << "GStreamer cannot make the clip";
  CDShowPlayerWnd* player = MakePlayer();
  EXPECT_FALSE(player->OpenFile(clip));
  EXPECT_EQ(player->GetLastError(), "Unknown Error. (0x80004002)");
  EXPECT_FALSE(player->IsOpen());
  EXPECT_FALSE(player->HasVideo());
  EXPECT_EQ(player->GetDuration(), 0);
  CRasterImage frame;
  EXPECT_FALSE(player->CaptureFrame(frame));
  // Opened in the background, the refusal comes as the open's outcome.
  std::vector<std::pair<int, wxString>> outcomes;
  Frame()->Bind(KW_EVT_PLAYER_OPENED,
                [&](wxCommandEvent& e) { outcomes.emplace_back(e.GetInt(), e.GetString()); });
  // The file exists, so the open starts and returns true; the refusal follows in the event, as 0
  // with the text, and not as KW_EVT_PLAYER_ERROR.
  ASSERT_TRUE(player->BeginOpen(clip));
  ASSERT_TRUE(WaitFor([&] { return !outcomes.empty(); }));
  EXPECT_EQ(outcomes[0], std::make_pair(0, wxString("Unknown Error. (0x80004002)")));
  EXPECT_FALSE(player->IsOpen());
  EXPECT_TRUE(errors.empty());
}

TEST_F(Player, AnOpenInTheBackgroundLeavesTheWindowFreeUntilItEnds) {
  KW_REQUIRE_DISPLAY();
  const std::string clip = Path("open.avi");
  if (!kwtest::MakeTestClip(clip, 32, 24, 10)) GTEST_SKIP() << "GStreamer cannot make the clip";
  CDShowPlayerWnd* player = MakePlayer();
  std::vector<std::pair<int, wxString>> outcomes;
  Frame()->Bind(KW_EVT_PLAYER_OPENED,
                [&](wxCommandEvent& e) { outcomes.emplace_back(e.GetInt(), e.GetString()); });
  // A good file: opened, and a play asked for meanwhile starts once it is.
  ASSERT_TRUE(player->BeginOpen(clip));
  EXPECT_TRUE(player->Play());
  ASSERT_TRUE(WaitFor([&] { return !outcomes.empty(); }));
  EXPECT_EQ(outcomes[0], std::make_pair(1, wxString()));
  EXPECT_TRUE(player->IsOpen());
  // The clip lasts 1 s, which leaves it still playing when the outcome is looked at.
  EXPECT_EQ(player->GetState(), 2);
  EXPECT_TRUE(WaitFor([&] { return completions == 1; }));

  // A file whose first frame never comes: the call returns at once, the window keeps handling
  // its events, and the open ends by its time-out.
  outcomes.clear();
  // The valve drops every buffer, so no first frame arrives and only the time-out can end the
  // open.
  player->SetVideoFilterForTest("valve drop=true");
  player->SetOpenTimeout(1500);
  const auto begun = std::chrono::steady_clock::now();
  ASSERT_TRUE(player->BeginOpen(clip));
  // The limit lies below the time-out of 1500 ms, so a call that waited for the open would fail
  // here.
  EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::milliseconds(1000));
  EXPECT_TRUE(player->IsOpening());
  bool handled = false;
  // Queued to the window's own events; handled turns true only if this runs while the open is
  // still pending.
  player->CallAfter([&] { handled = player->IsOpening(); });
  EXPECT_TRUE(WaitFor([&] { return handled; }));
  ASSERT_TRUE(WaitFor([&] { return !outcomes.empty(); }));
  EXPECT_EQ(outcomes[0],
            std::make_pair(0, wxString("The state transition is not complete. (0x40237)")));
  EXPECT_FALSE(player->IsOpening());
  EXPECT_FALSE(player->IsOpen());
  // Waiting for the frame is bounded by the same time-out.
  EXPECT_FALSE(player->OpenFile(clip));
  EXPECT_EQ(player->GetLastError(), "The state transition is not complete. (0x40237)");
  // OpenFile reports through its return value and adds no outcome to the list.
  EXPECT_EQ(outcomes.size(), 1u);
}

TEST_F(Player, FilesThatCannotPlayFailWithTheirText) {
  KW_REQUIRE_DISPLAY();
  Write("noise.avi", std::string(4096, '\x5a'));
  CDShowPlayerWnd* player = MakePlayer();
  EXPECT_FALSE(player->OpenFile(Path("noise.avi")));
  EXPECT_EQ(player->GetLastError(), "The media type of this file is not recognized. (0x80040240)");
  EXPECT_FALSE(player->IsOpen());
  // A name that is no regular file is refused as a missing one, before anything waits on it:
  // a FIFO without a writer would hold the open for good.
  fs::create_directories(Path("folder.avi"));
  ASSERT_EQ(::mkfifo(Path("fifo.avi").c_str(), 0644), 0);
  for (const char* name : {"missing.avi", "folder.avi", "fifo.avi"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(player->OpenFile(Path(name)));
    EXPECT_EQ(player->GetLastError(), "An object or name was not found. (0x80040216)");
    // Unlike the sound file, these names are refused by the call itself, so no open is left
    // pending.
    EXPECT_FALSE(player->BeginOpen(Path(name)));
    EXPECT_FALSE(player->IsOpening());
  }
}

}  // namespace
