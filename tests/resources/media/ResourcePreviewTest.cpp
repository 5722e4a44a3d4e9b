// The resource preview on real files under a display: kinds, changes, fitting and playback.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <cstdlib>
#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>

#include "foundation/ComponentInfo.h"
#include "foundation/CustomSliderCtrl.h"
#include "objects/ButtonPreviewWnd.h"
#include "platform/framework/Prompt.h"
#include "resources/media/AudioPreviewPane.h"
#include "resources/media/DShowPlayerWnd.h"
#include "resources/media/FileDetailsList.h"
#include "resources/media/ImagePreviewCtrl.h"
#include "resources/media/ResourcePreviewPane.h"
#include "resources/media/VideoWnd.h"
#include "tests/objects/DrawFixtures.h"
#include "tests/resources/media/MediaFixture.h"

namespace {

using kwtest::WaitFor;

class Preview : public kwtest::MediaFixture {
 protected:
  void SetUp() override {
    MediaFixture::SetUp();
    previous = platform::SetPrompt(&prompt);
  }
  void TearDown() override {
    MediaFixture::TearDown();
    platform::SetPrompt(previous);
  }
  CResPreviewView* MakeView() {
    auto* view = new CResPreviewView(Frame(), wxID_ANY, "ResPreview");
    view->SetSize(Frame()->GetClientSize());
    WaitFor([&] { return view->IsShownOnScreen(); });
    return view;
  }
  // A frame fits its only child to itself whenever the window manager sizes it; a holder takes
  // that, so the sizes a test sets on a control stay the control's own.
  wxWindow* Holder() { return new wxWindow(Frame(), wxID_ANY); }
  std::string Picture(const std::string& name, int w, int h, uint32_t argb) {
    kwtest::WriteFile(Path(name), kwtest::SolidPng(w, h, argb));
    return Path(name);
  }
  // Under KW_SHOT_DIR, the view as the screen shows it, for a person to look at.
  void Shot(wxWindow* view, const std::string& name) {
    const char* dirEnv = std::getenv("KW_SHOT_DIR");
    if (!dirEnv) return;
    WaitFor([] { return false; }, std::chrono::milliseconds(400));
    const wxRect r = view->GetScreenRect();
    wxExecute(wxString::Format("import -window root -crop %dx%d+%d+%d %s/%s.png", r.width, r.height,
                               r.x, r.y, dirEnv, name.c_str()),
              wxEXEC_SYNC);
  }
  platform::ScriptedPrompt prompt;
  platform::IPrompt* previous = nullptr;
};

TEST_F(Preview, EachResourceTypeShowsItsOwnChild) {
  KW_REQUIRE_DISPLAY();
  CResPreviewView* view = MakeView();
  const std::string png = Picture("photo.png", 800, 600, 0xFF20A040);
  Write("readme.txt", std::string(5000, 'a'));
  Write("movie.swf",
        std::string("FWS\x06\x30\x00\x00\x00\x78\x00\x05\x5f\x00\x00\x0f\xa0\x00\x00\x18\x01\x00",
                    21));
  Write("tool.kwo", "plug-in");
  std::map<std::string, std::string> button;
  button["face.png"] = kwtest::SolidPng(120, 40, 0xFF3060C0);
  button["_manifest.xml"] = kwtest::ButtonManifest(
      {"face.png", "face.png", "face.png", "face.png", "face.png", "face.png"});
  kwtest::WriteZip(Path("ok.btn"), button);

  view->SetPreviewFile(png);
  EXPECT_EQ(view->GetKind(), CResPreviewView::kKindPicture);
  EXPECT_TRUE(view->GetImageCtrl()->IsShown());
  EXPECT_TRUE(view->GetImageCtrl()->IsLoaded());
  EXPECT_EQ(view->GetCaptionText(), "photo.png");
  Shot(view, "preview-png");

  view->SetPreviewFile(Path("ok.btn"));
  EXPECT_EQ(view->GetKind(), CResPreviewView::kKindButton);
  EXPECT_TRUE(view->GetButtonWnd()->IsShown());
  EXPECT_FALSE(view->GetImageCtrl()->IsShown());
  EXPECT_EQ(view->GetButtonWnd()->GetFileName(), Path("ok.btn"));
  Shot(view, "preview-btn");

  view->SetPreviewFile(Path("readme.txt"));
  EXPECT_EQ(view->GetKind(), CResPreviewView::kKindDocument);
  EXPECT_TRUE(view->GetDetailsList()->IsShown());
  EXPECT_EQ(view->GetDetailsList()->GetSizeText(), "4 KB");
  EXPECT_FALSE(view->GetDetailsList()->GetTypeName().empty());
  Shot(view, "preview-doc");

  view->SetPreviewFile(Path("movie.swf"));
  EXPECT_EQ(view->GetKind(), CResPreviewView::kKindFlashMissing);
  EXPECT_FALSE(view->GetDetailsList()->IsShown());
  EXPECT_NE(view->GetFlashFacts().find("version 6"), std::string::npos) << view->GetFlashFacts();
  Shot(view, "preview-swf");

  // A type without a preview leaves the last one on view.
  view->SetPreviewFile(png);
  view->SetPreviewFile(Path("tool.kwo"));
  EXPECT_EQ(view->GetKind(), CResPreviewView::kKindPicture);
  EXPECT_TRUE(view->GetImageCtrl()->IsShown());

  // A folder (no file) keeps the last preview under "No File Selected".
  view->SetPreviewFile("");
  EXPECT_EQ(view->GetKind(), CResPreviewView::kKindNone);
  EXPECT_TRUE(view->GetImageCtrl()->IsShown());
  EXPECT_EQ(view->GetCaptionText(), "No File Selected");
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(Preview, OnlyAChangedPathReloadsAndAHiddenViewWaits) {
  KW_REQUIRE_DISPLAY();
  CResPreviewView* view = MakeView();
  const std::string png = Picture("a.png", 40, 30, 0xFFFF0000);
  view->SetPreviewFile(png);
  ASSERT_TRUE(view->GetImageCtrl()->IsLoaded());
  // The same path again does not load again: a changed file on disk stays as first shown.
  Picture("a.png", 50, 30, 0xFF0000FF);
  view->SetPreviewFile(png);
  EXPECT_EQ(view->GetImageCtrl()->GetFileWidth(), 40);

  Frame()->Hide();
  const std::string other = Picture("b.png", 20, 10, 0xFF00FF00);
  view->SetPreviewFile(other);
  EXPECT_EQ(view->GetImageCtrl()->GetPath(), png);
  Frame()->Show();
  EXPECT_TRUE(WaitFor([&] { return view->GetImageCtrl()->GetPath() == other; }));
  EXPECT_EQ(view->GetImageCtrl()->GetFileWidth(), 20);
}

TEST_F(Preview, PicturesAreFittedAboveTheStripAndCentred) {
  KW_REQUIRE_DISPLAY();
  auto* ctrl = new CImagePreviewCtrl(Holder());
  ctrl->SetSize(400, 320);
  ASSERT_TRUE(ctrl->SetImageFile(Picture("big.png", 800, 600, 0xFF808080)));
  EXPECT_EQ(ctrl->GetImage().GetWidth(), 400);
  EXPECT_EQ(ctrl->GetImage().GetHeight(), 300);
  EXPECT_EQ(ctrl->GetFileWidth(), 800);
  EXPECT_EQ(ctrl->GetFileBits(), 32);
  ASSERT_TRUE(ctrl->SetImageFile(Picture("small.png", 100, 50, 0xFF808080)));
  EXPECT_EQ(ctrl->GetImage().GetWidth(), 100);
  // A large JPEG is decoded reduced, yet its own size is what the strip tells.
  CRasterImage jpeg;
  kwtest::FillPicture(jpeg, 1600, 1200, 0xFF336699);
  jpeg.ConvertTo24Bit();
  ASSERT_EQ(jpeg.SaveToFile(Path("large.jpg"), IMGFMT_JPEG), KITERR_NONE);
  ASSERT_TRUE(ctrl->SetImageFile(Path("large.jpg")));
  EXPECT_EQ(ctrl->GetFileWidth(), 1600);
  EXPECT_EQ(ctrl->GetFileHeight(), 1200);
  EXPECT_EQ(ctrl->GetImage().GetWidth(), 400);
  EXPECT_EQ(ctrl->GetImage().GetHeight(), 300);
  // Resizing fits it anew: 12 per cent of 1601 x 1201 in 200 x 150.
  ctrl->SetSize(200, 170);
  EXPECT_TRUE(WaitFor([&] { return ctrl->GetImage().GetWidth() == 192; }));
  EXPECT_EQ(ctrl->GetImage().GetHeight(), 144);
  Write("broken.png", "\x89PNG\r\n\x1a\n garbage");
  EXPECT_FALSE(ctrl->SetImageFile(Path("broken.png")));
  EXPECT_FALSE(ctrl->IsLoaded());
}

TEST_F(Preview, AFlashControlIsTriedOnlyOverAPlayerNewerThanSix) {
  KW_REQUIRE_DISPLAY();
  // Without a player nothing is tried; one of exactly 6.0.0.0 is not newer; a newer one has no
  // control to host it here.
  const std::pair<std::optional<std::array<uint16_t, 4>>, size_t> cases[] = {
      {std::nullopt, 0},
      {std::array<uint16_t, 4>{6, 0, 0, 0}, 0},
      {std::array<uint16_t, 4>{7, 0, 0, 1}, 1}};
  for (const auto& [flash, boxes] : cases) {
    SCOPED_TRACE(boxes);
    prompt.messages.clear();
    CComponentInfo::SetVersionSource([flash = flash](int component, uint16_t v[4]) {
      if (component != CComponentInfo::kFlashPlayer || !flash) return false;
      std::copy(flash->begin(), flash->end(), v);
      return true;
    });
    CResPreviewView* view = MakeView();
    CComponentInfo::SetVersionSource(nullptr);
    ASSERT_EQ(prompt.messages.size(), boxes);
    if (boxes) {
      EXPECT_EQ(prompt.messages[0].text, "Failed to create Flash control.");
    }
    Write("movie.swf",
          std::string("FWS\x06\x30\x00\x00\x00\x78\x00\x05\x5f\x00\x00\x0f\xa0\x00\x00\x18\x01\x00",
                      21));
    view->SetPreviewFile(Path("movie.swf"));
    EXPECT_EQ(view->GetKind(), CResPreviewView::kKindFlashMissing);
    view->Destroy();
  }
}

// The preview reads the file's bytes as a file: a TGA without its footer (as most tools write
// them) is known by its extension, and a WMF shows, rendered at the fitted size.
TEST_F(Preview, FooterlessTgaAndMetafilesShow) {
  CRasterImage img;
  int w = 0, h = 0, bits = 0;
  // The picture tests' fixture (tests/foundation/data/pictures, made by ImageMagick).
  const std::string tga = (std::filesystem::path(KW_TEST_DATA_DIR).parent_path().parent_path() /
                           "foundation/data/pictures/tga_nofooter.tga")
                              .string();
  ASSERT_EQ(CImagePreviewCtrl::LoadFitted(tga, 400, 300, img, w, h, bits), KITERR_NONE);
  EXPECT_EQ(img.GetWidth(), 32);
  EXPECT_EQ(w, 32);

  CRasterImage drawing;
  kwtest::FillPicture(drawing, 800, 600, 0xFF336699);
  drawing.ConvertTo24Bit();
  ASSERT_EQ(drawing.SaveToFile(Path("drawing.wmf"), IMGFMT_WMF), KITERR_NONE);
  ASSERT_EQ(CImagePreviewCtrl::LoadFitted(Path("drawing.wmf"), 400, 300, img, w, h, bits),
            KITERR_NONE);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  EXPECT_EQ(img.GetWidth(), 400);
  EXPECT_EQ(img.GetHeight(), 300);

  // In the control, as the preview pane shows them.
  KW_REQUIRE_DISPLAY();
  auto* ctrl = new CImagePreviewCtrl(Holder());
  ctrl->SetSize(400, 320);
  ASSERT_TRUE(ctrl->SetImageFile(tga));
  EXPECT_EQ(ctrl->GetFileWidth(), 32);
  Shot(ctrl, "preview-tga-without-footer");
  ASSERT_TRUE(ctrl->SetImageFile(Path("drawing.wmf")));
  EXPECT_EQ(ctrl->GetImage().GetWidth(), 400);
  Shot(ctrl, "preview-wmf");
}

TEST_F(Preview, VideoPlaysWithItsBarAndStopsForTheNextKind) {
  KW_REQUIRE_DISPLAY();
  const std::string clip = Path("clip.avi");
  if (!kwtest::MakeTestClip(clip, 160, 120, 30)) GTEST_SKIP() << "GStreamer cannot make the clip";
  CResPreviewView* view = MakeView();
  view->SetPreviewFile(clip);
  ASSERT_EQ(view->GetKind(), CResPreviewView::kKindVideo);
  CVideoWnd* video = view->GetVideoWnd();
  ASSERT_TRUE(video->IsShown());
  // The movie opens in the background.
  ASSERT_TRUE(WaitFor([&] { return video->GetPlayer()->IsOpen() || video->HasLoadFailed(); }));
  EXPECT_FALSE(video->HasLoadFailed()) << video->GetErrorText();
  EXPECT_NEAR(video->GetDuration(), 3.0, 0.05);
  const VideoWndLayout layout = video->GetLayout();
  EXPECT_EQ(video->GetPlayer()->GetRect(), layout.frame);
  EXPECT_TRUE(video->GetPlayer()->IsShown());
  EXPECT_EQ(video->GetSlider()->GetMax(), 3000);
  // Playing moves the position that the bar shows.
  ASSERT_TRUE(video->Play());
  EXPECT_TRUE(WaitFor([&] { return video->GetPosition() > 0.3; }));
  Shot(view, "preview-video");
  // Seeking from the owner moves the position.
  video->SetPosition(2.0);
  EXPECT_TRUE(WaitFor([&] { return video->GetPosition() >= 1.9; }));

  Write("notes.txt", "n");
  view->SetPreviewFile(Path("notes.txt"));
  EXPECT_FALSE(video->IsShown());
  EXPECT_EQ(video->GetPlayer()->GetState(), 0);

  // A damaged movie says so in the box and keeps the video area empty.
  Write("broken.avi", std::string(2048, '\x11'));
  view->SetPreviewFile(Path("broken.avi"));
  EXPECT_TRUE(WaitFor([&] { return video->HasLoadFailed(); }));
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].caption, "Video Load Error");
  EXPECT_EQ(prompt.messages[0].text,
            "Failed to load movie:\r\nThe media type of this file is not recognized. (0x80040240)");
  EXPECT_FALSE(video->GetPlayer()->IsShown());
  // The next good movie is shown again.
  view->SetPreviewFile(clip);
  EXPECT_FALSE(video->HasLoadFailed());
  EXPECT_TRUE(WaitFor([&] { return video->GetPlayer()->IsOpen(); }));
  EXPECT_TRUE(video->GetPlayer()->IsShown());
  EXPECT_EQ(prompt.messages.size(), 1u);

  // A sound file given as a movie has no picture for the window: refused with its text.
  if (kwtest::MakeAudioOnlyClip(Path("tone.avi"))) {
    view->SetPreviewFile(Path("tone.avi"));
    ASSERT_TRUE(WaitFor([&] { return video->HasLoadFailed(); }));
    ASSERT_EQ(prompt.messages.size(), 2u);
    EXPECT_EQ(prompt.messages[1].text, "Failed to load movie:\r\nUnknown Error. (0x80004002)");
  }
}

TEST_F(Preview, DesignModeCapturesOneStillFrameExceptForWindowsMedia) {
  KW_REQUIRE_DISPLAY();
  const std::string clip = Path("still.avi");
  if (!kwtest::MakeTestClip(clip, 80, 60, 3)) GTEST_SKIP() << "GStreamer cannot make the clip";
  std::filesystem::copy_file(clip, Path("still.WMV"));
  auto* wnd = new CVideoWnd();
  wnd->m_bDesignMode = true;
  ASSERT_TRUE(wnd->Create(Frame(), wxID_ANY, "DSPlayerWnd", false));
  wnd->SetSize(200, 180);
  EXPECT_EQ(wnd->GetPlayer(), nullptr);
  EXPECT_FALSE(wnd->IsEnabled());
  ASSERT_TRUE(wnd->LoadMovie(clip));
  EXPECT_EQ(wnd->GetStillFrame().GetWidth(), 80);
  EXPECT_EQ(wnd->GetFileName(), clip);
  int w = 0, h = 0;
  wnd->GetVideoSize(w, h);
  EXPECT_EQ(w, 80);
  // The size is known, yet no frame is taken: the placeholder says it shows at run time.
  ASSERT_TRUE(wnd->LoadMovie(Path("still.WMV")));
  EXPECT_TRUE(wnd->GetStillFrame().IsEmpty());
  EXPECT_FALSE(wnd->HasLoadFailed());
  Write("junk.avi", "junk");
  EXPECT_FALSE(wnd->LoadMovie(Path("junk.avi")));
  EXPECT_TRUE(wnd->HasLoadFailed());
  EXPECT_EQ(wnd->GetErrorText().rfind("Failed to load movie:\r\n", 0), 0u);
  // Design mode shows no box.
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(Preview, SoundsPlayInTheAudioPane) {
  KW_REQUIRE_DISPLAY();
  const std::string wav = Path("tone.wav");
  if (!kwtest::MakeAudioOnlyClip(wav)) GTEST_SKIP() << "GStreamer cannot make the clip";
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0);
  ASSERT_EQ(Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024), 0);
  {
    CResPreviewView* view = MakeView();
    view->SetPreviewFile(wav);
    ASSERT_EQ(view->GetKind(), CResPreviewView::kKindSound);
    CAudioPreviewPane* pane = view->GetAudioPane();
    EXPECT_TRUE(pane->IsShown());
    ASSERT_TRUE(pane->Player().HasStream());
    EXPECT_EQ(pane->GetMainText().rfind(wav + " (Length: 00:00)", 0), 0u) << pane->GetMainText();
    Shot(view, "preview-wav");
    // Showing a picture stops and closes the sound.
    view->SetPreviewFile(Picture("p.png", 10, 10, 0xFF000000));
    EXPECT_FALSE(pane->IsShown());
    EXPECT_FALSE(pane->Player().HasStream());
    frame->Destroy();
    frame = nullptr;
    wxTheApp->Yield(true);
  }
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// A damaged file says so in the box and in the pane; the next sound shows its own name and
// length again.
TEST_F(Preview, AfterADamagedSoundTheNextOneShowsItsNameAndLength) {
  KW_REQUIRE_DISPLAY();
  const std::string wav = Path("tone.wav");
  if (!kwtest::MakeAudioOnlyClip(wav)) GTEST_SKIP() << "GStreamer cannot make the clip";
  std::filesystem::copy_file(wav, Path("again.wav"));
  Write("bad.wav", "RIFF" + std::string(40, '\0') + std::string(200, 'x'));
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0);
  ASSERT_EQ(Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024), 0);
  {
    CResPreviewView* view = MakeView();
    CAudioPreviewPane* pane = view->GetAudioPane();
    view->SetPreviewFile(wav);
    ASSERT_TRUE(pane->Player().HasStream());
    // The toolkit's own box, as a person sees it: Enter answers it.
    platform::SetPrompt(nullptr);
    wxTimer answer;
    wxUIActionSimulator sim;
    answer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { sim.Char(WXK_RETURN); });
    answer.Start(400);
    view->SetPreviewFile(Path("bad.wav"));
    answer.Stop();
    platform::SetPrompt(&prompt);
    EXPECT_EQ(pane->GetMainText(), "Unable to load sound file.");
    Shot(view, "preview-bad-wav");
    view->SetPreviewFile(Path("again.wav"));
    EXPECT_TRUE(pane->IsShown());
    ASSERT_TRUE(pane->Player().HasStream());
    EXPECT_EQ(pane->GetMainText().rfind(Path("again.wav") + " (Length: 00:00)", 0), 0u)
        << pane->GetMainText();
    // The text keeps its place however often the pane repaints (four times a second).
    const wxRect place = pane->GetTextRect();
    EXPECT_EQ(place, wxRect(0, 0, pane->GetClientSize().x, pane->GetClientSize().y - 22));
    for (int i = 0; i < 10; ++i) {
      pane->Refresh(false);
      pane->Update();
    }
    EXPECT_EQ(pane->GetTextRect(), place);
    Shot(view, "preview-wav-after-bad");
    frame->Destroy();
    frame = nullptr;
    wxTheApp->Yield(true);
  }
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace
