// The video object in the design view draws itself through the player window's design mode:
// the same pixels as a design-mode `CVideoWnd` with the object's settings, following them.
#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "objects/DesignDocServices.h"
#include "objects/KivraVideoObject.h"
#include "platform/framework/Prompt.h"
#include "resources/media/VideoWnd.h"
#include "resources/media/VideoWndDesignPreview.h"
#include "tests/resources/media/MediaFixture.h"

namespace {

class CFolderServices : public CDesignDocServices {
 public:
  std::string GetAbsolutePath(const std::string& relative) override {
    return relative.empty() ? std::string() : base + "/" + relative;
  }
  std::string GetTransportSkinFile(const std::string& name) override {
    return name.empty() ? std::string() : base + "/vt_" + name + ".png";
  }
  void InvalidatePageRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override {
    invalidated.emplace_back(wxPoint(left, top), wxPoint(right - 1, bottom - 1));
  }
  std::string base;
  std::vector<wxRect> invalidated;
};

wxColour Pixel(const wxImage& image, int x, int y) {
  return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}
bool IsRed(const wxImage& image, int x, int y) {
  return image.GetRed(x, y) > 180 && image.GetGreen(x, y) < 80 && image.GetBlue(x, y) < 80;
}
wxColour FromColorRef(uint32_t c) { return wxColour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// The number of pixels in which two pictures of one size differ.
int DifferingPixels(const wxImage& a, const wxImage& b) {
  if (a.GetSize() != b.GetSize()) return -1;
  int n = 0;
  for (int y = 0; y < a.GetHeight(); ++y)
    for (int x = 0; x < a.GetWidth(); ++x) n += Pixel(a, x, y) != Pixel(b, x, y);
  return n;
}

// Design-mode previews whose still-frame player reads through this filter: identity with a
// sleep makes a slow source of a good clip.
std::string g_probeFilter;
std::unique_ptr<IVideoDesignPreview> SlowPreview(const IVideoDesignPreview::Settings& settings) {
  auto preview = CreateVideoWndDesignPreview(settings);
  GetDesignPreviewVideoWnd(preview.get())->m_strProbeFilterForTest = g_probeFilter;
  return preview;
}

class VideoObjectDrawing : public kwtest::MediaFixture {
 protected:
  static constexpr int kLeft = 10, kTop = 20, kWidth = 240, kHeight = 150;

  void SetUp() override {
    MediaFixture::SetUp();
    services.base = dir;
    SetDesignDocServices(&services);
    previous = platform::SetPrompt(&prompt);
    InstallVideoWndDesignPreview();
    video.Left = kLeft, video.Top = kTop;
    video.Right = kLeft + kWidth, video.Bottom = kTop + kHeight;
    video.CtrlBackColor = 0x00A0C0E0;
    video.CtrlForeColor = 0x00200080;
  }
  void TearDown() override {
    video.ReloadResources();
    SetVideoDesignPreviewFactory(nullptr);
    platform::SetPrompt(previous);
    SetDesignDocServices(nullptr);
    MediaFixture::TearDown();
  }
  bool MakeClip() { return kwtest::MakeTestClip(Path("clip.avi"), 64, 48); }

  // The object drawn on a green canvas, cut to its rectangle.
  wxImage ObjectPicture() {
    wxBitmap bitmap(kLeft + kWidth + 20, kTop + kHeight + 20, 24);
    {
      wxMemoryDC dc(bitmap);
      dc.SetBackground(*wxGREEN_BRUSH);
      dc.Clear();
      video.Draw(nullptr, &dc, 0, 0);
    }
    return bitmap.ConvertToImage().GetSubImage(wxRect(kLeft, kTop, kWidth, kHeight));
  }
  // The object drawn once its movie has opened (or failed to).
  wxImage LoadedPicture() {
    ObjectPicture();
    EXPECT_TRUE(kwtest::WaitFor([this] {
      return !video.GetPreviewWindow() || !video.GetPreviewWindow()->IsLoading();
    }));
    return ObjectPicture();
  }
  // Draws another object as the view draws it, into a picture nobody looks at.
  static void DrawElsewhere(CKivraVideoObject& object) {
    wxBitmap bitmap(400, 300, 24);
    wxMemoryDC dc(bitmap);
    object.Draw(nullptr, &dc, 0, 0);
  }
  // A design-mode player window made the way the resource preview makes its own, given the
  // object's settings, drawn on its own.
  wxImage WindowPicture(const std::string& movie) {
    CVideoWnd wnd;
    wnd.m_bDesignMode = true;
    wnd.m_nSizeMode = video.SizeMode;
    wnd.m_bShowControls = video.ShowControls != 0;
    wnd.m_bShowSlider = video.ShowSlider != 0;
    wnd.m_nTimeDisplayMode = video.TimeDisplayMode;
    wnd.m_clrBack = video.BackColor;
    wnd.m_clrCtrlBack = video.CtrlBackColor;
    wnd.m_clrCtrlFore = video.CtrlForeColor;
    wnd.m_bControlBar = video.ButtonMode != 0;
    // Good and damaged movies alike: the picture is what the tests look at.
    (void)wnd.LoadMovie(movie);
    wxBitmap bitmap(kWidth, kHeight, 24);
    {
      wxMemoryDC dc(bitmap);
      wnd.Draw(dc, wxRect(0, 0, kWidth, kHeight));
    }
    return bitmap.ConvertToImage();
  }
  const CVideoWnd* Wnd() const { return GetDesignPreviewVideoWnd(video.GetPreviewWindow()); }

  CFolderServices services;
  platform::ScriptedPrompt prompt;
  platform::IPrompt* previous = nullptr;
  CKivraVideoObject video;
};

TEST_F(VideoObjectDrawing, TheObjectDrawsWhatThePlayerWindowDrawsAndFollowsItsSettings) {
  KW_REQUIRE_DISPLAY();
  if (!MakeClip()) GTEST_SKIP() << "GStreamer cannot make the test clip";
  video.MovieFile = "clip.avi";
  const wxImage base = LoadedPicture();
  ASSERT_NE(nullptr, Wnd()) << "the installed preview is the player window";
  EXPECT_TRUE(Wnd()->GetStillFrame().IsValid());
  EXPECT_EQ(0, DifferingPixels(base, WindowPicture(Path("clip.avi"))));

  // The still frame above, the bar of 16 + 8 rows below in its colour, the play glyph in the
  // fore colour, the slider's groove in the system's shadow colour, the time text at the right.
  EXPECT_TRUE(IsRed(base, kWidth / 2, 40));
  const int bar = kHeight - 24;
  EXPECT_EQ(FromColorRef(video.CtrlBackColor), Pixel(base, 1, bar + 1));
  EXPECT_EQ(FromColorRef(video.CtrlForeColor), Pixel(base, 4 + 8, bar + 12));
  const wxRect time = Wnd()->GetTimeRect();
  ASSERT_GT(time.width, 0);
  EXPECT_EQ(kWidth - 2, time.GetRight() + 1);
  const int sliderLeft = 4 + 2 * 18 + 16 + 2;
  EXPECT_EQ(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW),
            Pixel(base, (sliderLeft + time.x) / 2, bar + 2 + 8));
  // The tracker's minimum: time display + 2, slider 3 * 16 + 2, buttons 3 * 16 + 6, 4.
  EXPECT_EQ(wxSize(time.width + 2 + 50 + 54 + 4, 16 + 12), video.GetMinimumTrackSize());

  // Each setting is the window's: every variant matches the window and differs from the first.
  struct Case {
    const char* name;
    void (*apply)(CKivraVideoObject&);
  };
  const Case cases[] = {
      {"no buttons", [](CKivraVideoObject& o) { o.ShowControls = 0; }},
      {"no slider", [](CKivraVideoObject& o) { o.ShowSlider = 0; }},
      {"both times", [](CKivraVideoObject& o) { o.TimeDisplayMode = 3; }},
      {"bar colour", [](CKivraVideoObject& o) { o.CtrlBackColor = 0x00303030; }},
      {"glyph colour", [](CKivraVideoObject& o) { o.CtrlForeColor = 0x0000FFFF; }},
      {"stretched", [](CKivraVideoObject& o) { o.SizeMode = 0, o.BackColor = 0x00FF0000; }},
      {"no bar", [](CKivraVideoObject& o) { o.ButtonMode = 0; }},
  };
  const auto reset = [this, back = video.CtrlBackColor, fore = video.CtrlForeColor] {
    video.ReloadResources();
    video.SizeMode = 1, video.ShowControls = 1, video.ShowSlider = 1, video.TimeDisplayMode = 1;
    video.BackColor = 0, video.CtrlBackColor = back, video.CtrlForeColor = fore;
    video.ButtonMode = 1;
  };
  for (const Case& c : cases) {
    reset();
    c.apply(video);
    const wxImage picture = LoadedPicture();
    EXPECT_EQ(0, DifferingPixels(picture, WindowPicture(Path("clip.avi")))) << c.name;
    EXPECT_GT(DifferingPixels(picture, base), 0) << c.name;
  }
  reset();
  video.ShowControls = 0;
  EXPECT_NE(FromColorRef(video.CtrlForeColor), Pixel(LoadedPicture(), 4 + 8, bar + 12));
  reset();
  video.ButtonMode = 0;
  const wxImage bare = LoadedPicture();
  EXPECT_TRUE(IsRed(bare, kWidth / 2, kHeight - 5));
  EXPECT_EQ(wxSize(0, 0), video.GetMinimumTrackSize());
}

TEST_F(VideoObjectDrawing, AMissingMovieDrawsThePlaceholderAndADamagedOneThePlayersNotice) {
  KW_REQUIRE_DISPLAY();
  video.MovieFile = "gone.avi";
  const wxImage missing = ObjectPicture();
  EXPECT_EQ(nullptr, video.GetPreviewWindow());
  EXPECT_EQ(wxColour(255, 255, 255), Pixel(missing, 10, 60));

  // Not a movie: the player window's white notice with its cyan frame fills the picture area;
  // the bar is still drawn under it, and no box is shown at design time.
  Write("junk.avi", "this is no movie at all");
  video.MovieFile = "junk.avi";
  // The notice takes the place of a frame of 100 by 100, the size of a movie without video; it
  // stands while the movie opens, and stays with the reason once the open has failed.
  const wxRect notice = CVideoWnd::FitVideo(wxRect(0, 0, kWidth, kHeight - 24), 100, 100, 1);
  const wxImage opening = ObjectPicture();
  ASSERT_NE(nullptr, Wnd());
  ASSERT_TRUE(video.GetPreviewWindow()->IsLoading());
  EXPECT_FALSE(Wnd()->HasLoadFailed());
  EXPECT_EQ(wxColour(67, 247, 253), Pixel(opening, notice.x, notice.y + 50));
  ASSERT_TRUE(kwtest::WaitFor([this] { return !video.GetPreviewWindow()->IsLoading(); }));
  ASSERT_EQ(1u, services.invalidated.size());
  EXPECT_EQ(wxRect(kLeft, kTop, kWidth, kHeight), services.invalidated[0]);
  const wxImage damaged = ObjectPicture();
  EXPECT_TRUE(Wnd()->HasLoadFailed());
  EXPECT_EQ(0u, video.GetPreviewWindow()->GetErrorText().rfind("Failed to load movie:\r\n", 0));
  EXPECT_GT(DifferingPixels(damaged, opening), 0) << "the reason is written in the notice";
  EXPECT_EQ(wxColour(67, 247, 253), Pixel(damaged, notice.x, notice.y + 50));
  EXPECT_EQ(wxColour(255, 255, 255), Pixel(damaged, notice.x + 10, notice.GetBottom() - 10));
  EXPECT_EQ(FromColorRef(video.CtrlBackColor), Pixel(damaged, 1, kHeight - 23));
  EXPECT_EQ(0, DifferingPixels(damaged, WindowPicture(Path("junk.avi"))));
  EXPECT_TRUE(prompt.messages.empty());
}

namespace {

wxColour SkinColour(int i) { return wxColour(40 + 12 * i, 220 - 12 * i, 30 + 5 * i); }

void WriteSkinStrip(const std::string& path, int height) {
  wxImage strip(15 * height, height);
  for (int x = 0; x < 15 * height; ++x)
    for (int y = 0; y < height; ++y) {
      const wxColour c = SkinColour(x / height);
      strip.SetRGB(x, y, c.Red(), c.Green(), c.Blue());
    }
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  ASSERT_TRUE(strip.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG));
}

}  // namespace

TEST_F(VideoObjectDrawing, ASkinNamedByTheObjectDrawsTheButtonsAndTheSlidersPictures) {
  KW_REQUIRE_DISPLAY();
  if (!MakeClip()) GTEST_SKIP() << "GStreamer cannot make the test clip";
  WriteSkinStrip(Path("vt_Chrome.png"), 20);
  video.MovieFile = "clip.avi";
  video.ButtonMode = 2;
  video.SkinFile = "Chrome";
  const wxImage image = LoadedPicture();
  ASSERT_NE(nullptr, Wnd());
  EXPECT_TRUE(Wnd()->IsSkinLoaded());
  EXPECT_EQ(20, video.GetMinimumTrackSize().y - 12);
  // A bar of 20 + 8 rows: squares of 20 from x 4, 2 apart, centred; the slider from 2 past the
  // stop button, 2 rows into the bar, its thumb at the start of the channel.
  const int bar = kHeight - 28, row = bar + 4 + 10;
  EXPECT_EQ(SkinColour(0), Pixel(image, 4 + 10, row)) << "play";
  EXPECT_EQ(SkinColour(3), Pixel(image, 26 + 10, row)) << "pause";
  EXPECT_EQ(SkinColour(6), Pixel(image, 48 + 10, row)) << "stop";
  const int slider = 70, thumbLeft = slider + 20 / 2 + 4;
  EXPECT_EQ(SkinColour(12), Pixel(image, thumbLeft + 10, row)) << "thumb";
  EXPECT_EQ(SkinColour(10), Pixel(image, thumbLeft + 45, row)) << "channel";

  // Freeing the preview frees the skin; the next drawing loads it again.
  video.ReloadResources();
  EXPECT_EQ(nullptr, video.GetPreviewWindow());
  ObjectPicture();
  EXPECT_TRUE(Wnd()->IsSkinLoaded());
}

// A movie that is slow to give its first frame holds neither the drawing nor the event loop:
// the placeholder stands, and when the frame is there the object's rectangle is repainted with it.
TEST_F(VideoObjectDrawing, ASlowOpenLeavesTheViewGoingAndTheFrameComesWithARepaint) {
  KW_REQUIRE_DISPLAY();
  if (!MakeClip()) GTEST_SKIP() << "GStreamer cannot make the test clip";
  // The first frame comes after this long: a drawing that waited for it would take as long (a
  // sanitizer build draws slowly enough to reach any shorter bound).
  const auto slowOpen = std::chrono::milliseconds(1500);
  g_probeFilter = "identity sleep-time=" + std::to_string(slowOpen.count() * 1000);
  SetVideoDesignPreviewFactory(&SlowPreview);
  video.MovieFile = "clip.avi";
  const auto begun = std::chrono::steady_clock::now();
  const wxImage opening = ObjectPicture();
  EXPECT_LT(std::chrono::steady_clock::now() - begun, slowOpen);
  const IVideoDesignPreview* preview = video.GetPreviewWindow();
  ASSERT_NE(nullptr, preview);
  ASSERT_TRUE(preview->IsLoading());
  const wxRect notice = CVideoWnd::FitVideo(wxRect(0, 0, kWidth, kHeight - 24), 100, 100, 1);
  EXPECT_EQ(wxColour(67, 247, 253), Pixel(opening, notice.x, notice.y + 50));
  EXPECT_FALSE(IsRed(opening, kWidth / 2, 40));
  EXPECT_EQ(FromColorRef(video.CtrlBackColor), Pixel(opening, 1, kHeight - 23));

  // The event loop runs and the view may draw again meanwhile, without a second open.
  bool handled = false;
  wxTheApp->CallAfter([&] { handled = video.GetPreviewWindow()->IsLoading(); });
  EXPECT_TRUE(kwtest::WaitFor([&] { return handled; }));
  ObjectPicture();
  EXPECT_EQ(preview, video.GetPreviewWindow());
  EXPECT_TRUE(services.invalidated.empty());

  ASSERT_TRUE(kwtest::WaitFor([&] { return !services.invalidated.empty(); }));
  EXPECT_EQ(std::vector<wxRect>{wxRect(kLeft, kTop, kWidth, kHeight)}, services.invalidated);
  EXPECT_FALSE(preview->IsLoading());
  const wxImage loaded = ObjectPicture();
  EXPECT_TRUE(IsRed(loaded, kWidth / 2, 40));
  EXPECT_EQ(0, DifferingPixels(loaded, WindowPicture(Path("clip.avi"))));
}

// The end of an open comes to no object that was deleted meanwhile, and to no object whose file
// changed meanwhile: that one shows its new file's frame, repainted once.
TEST_F(VideoObjectDrawing, ADeletedObjectOrAChangedFileIgnoresTheLateEndOfItsOpen) {
  KW_REQUIRE_DISPLAY();
  if (!MakeClip() || !kwtest::MakeTestClip(Path("blue.avi"), 64, 48, 5, kwtest::kClipBlue))
    GTEST_SKIP() << "GStreamer cannot make the test clips";
  g_probeFilter = "identity sleep-time=1000000";
  SetVideoDesignPreviewFactory(&SlowPreview);
  const auto place = [](CKivraVideoObject& o, int left) {
    o.Left = left, o.Top = 200, o.Right = left + 100, o.Bottom = 280;
    o.MovieFile = "clip.avi";
  };
  // Opened in this order, the first two would end before the witness does.
  auto doomed = std::make_unique<CKivraVideoObject>();
  place(*doomed, 0);
  DrawElsewhere(*doomed);
  video.MovieFile = "clip.avi";
  ObjectPicture();
  CKivraVideoObject witness;
  place(witness, 150);
  DrawElsewhere(witness);
  ASSERT_TRUE(doomed->GetPreviewWindow()->IsLoading());
  ASSERT_TRUE(video.GetPreviewWindow()->IsLoading());
  doomed.reset();
  video.MovieFile = "blue.avi";
  ObjectPicture();
  ASSERT_TRUE(video.GetPreviewWindow()->IsLoading());

  const wxRect witnessRect(150, 200, 100, 80), videoRect(kLeft, kTop, kWidth, kHeight);
  ASSERT_TRUE(kwtest::WaitFor([&] { return services.invalidated.size() >= 2; }));
  // The two opens that count take the same time, so either may end first on a busy machine.
  std::vector<wxRect> invalidated = services.invalidated;
  const auto leftOf = [](const wxRect& a, const wxRect& b) { return a.x < b.x; };
  std::sort(invalidated.begin(), invalidated.end(), leftOf);
  std::vector<wxRect> expected{witnessRect, videoRect};
  std::sort(expected.begin(), expected.end(), leftOf);
  EXPECT_EQ(expected, invalidated);
  const wxImage picture = ObjectPicture();
  EXPECT_FALSE(IsRed(picture, kWidth / 2, 40));
  EXPECT_GT(picture.GetBlue(kWidth / 2, 40), 180);
  EXPECT_LT(picture.GetRed(kWidth / 2, 40), 80);
}

}  // namespace
