#include <algorithm>
#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "ObjectTestSupport.h"
#include "foundation/RasterImage.h"
#include "objects/KivraVideoObject.h"
#include "platform/framework/Prompt.h"
#include "tests/common/GuiTest.h"
#include "tests/common/VideoClipFixture.h"

namespace fs = std::filesystem;

namespace {

class CFolderDoc : public CDesignDocServices {
 public:
  std::string GetAbsolutePath(const std::string& relative) override {
    return relative.empty() ? std::string() : Base + "/" + relative;
  }
  std::string GetTransportSkinFile(const std::string& name) override {
    return name.empty() ? std::string() : Base + "/vt_" + name + ".png";
  }
  void InvalidatePageRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override {
    invalidated.emplace_back(wxPoint(left, top), wxPoint(right - 1, bottom - 1));
  }
  std::string Base;
  std::vector<wxRect> invalidated;
};

class VideoPreview : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kw-video-XXXXXX";
    doc.services.Base = mkdtemp(tmpl);
    video.Left = 10, video.Top = 20, video.Right = 110, video.Bottom = 100;
  }
  void TearDown() override {
    video.ReloadResources();
    fs::remove_all(doc.services.Base);
  }
  bool MakeClip() { return kwtest::MakeTestClip(doc.services.Base + "/clip.avi", 64, 48); }
  // Paints the object onto a green canvas of 200 x 150 and returns the picture.
  wxImage Paint() {
    wxBitmap bitmap(200, 150, 24);
    {
      wxMemoryDC dc(bitmap);
      dc.SetBackground(*wxGREEN_BRUSH);
      dc.Clear();
      video.Draw(nullptr, &dc, 0, 0);
    }
    return bitmap.ConvertToImage();
  }
  static bool IsRed(const wxImage& image, int x, int y) {
    return image.GetRed(x, y) > 180 && image.GetGreen(x, y) < 80 && image.GetBlue(x, y) < 80;
  }
  static bool IsGreen(const wxImage& image, int x, int y) {
    return image.GetRed(x, y) < 60 && image.GetGreen(x, y) > 180 && image.GetBlue(x, y) < 60;
  }

  kwtest::CInstalled<CFolderDoc> doc;
  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped{prompt};
  CKivraVideoObject video;
};

TEST_F(VideoPreview, MissingMovieDrawsThePlaceholderAndNoPreview) {
  KW_REQUIRE_DISPLAY();
  video.MovieFile = "gone.avi";
  const wxImage image = Paint();
  EXPECT_EQ(nullptr, video.GetPreviewWindow());
  EXPECT_EQ(wxSize(0, 0), video.GetMinimumTrackSize());
  // The placeholder's white box fills the object's rectangle; outside stays green.
  EXPECT_EQ(255, image.GetRed(20, 80));  // below the icon, left of the text
  EXPECT_EQ(255, image.GetBlue(20, 80));
  EXPECT_TRUE(IsGreen(image, 5, 5));
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(VideoPreview, StillFrameOfTheMovieAboveTheControlBar) {
  KW_REQUIRE_DISPLAY();
  if (!MakeClip()) GTEST_SKIP() << "GStreamer cannot make the test clip";
  video.MovieFile = "clip.avi";
  video.ShowBorder = 1;
  const wxImage image = Paint();
  const IVideoDesignPreview* preview = video.GetPreviewWindow();
  ASSERT_NE(nullptr, preview);
  EXPECT_TRUE(preview->GetErrorText().empty()) << preview->GetErrorText();
  EXPECT_EQ(64, preview->GetStillFrameSize().x);
  EXPECT_EQ(wxRect(10, 20, 100, 80), video.GetPreviewRect());
  EXPECT_TRUE(preview->HasControlBar());
  // The picture area lies above the control bar (button size 16 + 12), inside a black border.
  EXPECT_TRUE(IsRed(image, 60, 40));
  EXPECT_FALSE(IsRed(image, 60, 90));
  EXPECT_TRUE(IsGreen(image, 5, 5));
  EXPECT_EQ(0, image.GetRed(10, 50) + image.GetGreen(10, 50) + image.GetBlue(10, 50));
  EXPECT_EQ(0, image.GetRed(109, 50) + image.GetGreen(109, 50) + image.GetBlue(109, 50));
  // Time display 56 + 2, slider 3 * 16 + 2, buttons 3 * 16 + 6, 4; height 16 + 12; border 1.
  EXPECT_EQ(wxSize(58 + 50 + 54 + 4 + 2, 28 + 2), video.GetMinimumTrackSize());

  // Moving the object moves the preview; hiding it frees the preview.
  video.Left = 30, video.Right = 130;
  const wxImage moved = Paint();
  EXPECT_EQ(preview, video.GetPreviewWindow());
  EXPECT_EQ(wxRect(30, 20, 100, 80), video.GetPreviewRect());
  EXPECT_TRUE(IsGreen(moved, 20, 40));
  EXPECT_TRUE(IsRed(moved, 80, 40));
  video.VisibleAtDesignTime = 0;
  const wxImage hidden = Paint();
  EXPECT_EQ(nullptr, video.GetPreviewWindow());
  EXPECT_TRUE(IsGreen(hidden, 60, 40));
}

namespace {

// Stands in for the player window: keeps what the object handed over and paints one colour.
// With `later` set a load ends only when the test calls `finish`.
struct FakePreview : IVideoDesignPreview {
  static inline Settings last;
  static inline std::string loaded;
  static inline std::vector<wxRect> drawn;
  static inline int skinLoads = 0;
  static inline int alive = 0;
  static inline bool later = false;
  static inline FakePreview* newest = nullptr;
  explicit FakePreview(const Settings& s) : skin(s.skinName), bar(s.controlBar) {
    last = s, ++alive, newest = this;
  }
  ~FakePreview() override {
    --alive;
    if (newest == this) newest = nullptr;
  }
  bool BeginLoadMovie(const std::string& path, std::function<void()> done) override {
    loaded = path;
    if (later) pending = std::move(done);
    return true;
  }
  bool IsLoading() const override { return bool(pending); }
  void finish() { std::exchange(pending, nullptr)(); }
  std::function<void()> pending;
  const std::string& GetErrorText() const override { return none; }
  wxSize GetStillFrameSize() const override { return {0, 0}; }
  bool LoadSkin() override { return ++skinLoads, false; }
  void FreeSkin() override { skin.clear(); }
  bool IsSkinLoaded() const override { return false; }
  const std::string& GetSkinName() const override { return skin; }
  bool HasControlBar() const override { return bar; }
  int GetButtonSize() const override { return 20; }
  void GetTimeDisplayRect(int& left, int& right) const override { left = 100, right = 130; }
  void Draw(wxDC& dc, const wxRect& rect) override {
    drawn.push_back(rect);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxBLUE_BRUSH);
    dc.DrawRectangle(rect);
  }
  std::string none, skin;
  bool bar;
};

struct FactoryInstalled {
  FactoryInstalled() {
    FakePreview::drawn.clear();
    FakePreview::skinLoads = 0;
    FakePreview::later = false;
    SetVideoDesignPreviewFactory([](const IVideoDesignPreview::Settings& s) {
      return std::unique_ptr<IVideoDesignPreview>(std::make_unique<FakePreview>(s));
    });
  }
  ~FactoryInstalled() { SetVideoDesignPreviewFactory(nullptr); }
};

}  // namespace

TEST_F(VideoPreview, AnInstalledPreviewGetsTheSettingsAndDrawsInsideTheBorder) {
  KW_REQUIRE_DISPLAY();
  if (!MakeClip()) GTEST_SKIP() << "GStreamer cannot make the test clip";
  FactoryInstalled installed;
  video.MovieFile = "clip.avi";
  video.SizeMode = 0, video.ShowControls = 0, video.ShowSlider = 1, video.TimeDisplayMode = 3;
  video.BackColor = 0x112233, video.CtrlBackColor = 0x445566, video.CtrlForeColor = 0x778899;
  struct Case {
    int mode;
    const char* skinFile;
    bool bar;
    const char* skin;
    int skinLoads;
  } cases[] = {{0, "Chrome", false, "", 0},
               {1, "Chrome", true, "", 0},
               {2, "Chrome", true, "Chrome", 1},
               {2, "", true, "", 0},
               {7, "Chrome", true, "", 0}};  // other values keep the window's defaults
  for (const Case& c : cases) {
    video.ReloadResources();
    FakePreview::skinLoads = 0;
    video.ButtonMode = c.mode;
    video.SkinFile = c.skinFile;
    Paint();
    if (!c.bar) { EXPECT_EQ(wxSize(0, 0), video.GetMinimumTrackSize()); }
    const IVideoDesignPreview::Settings& s = FakePreview::last;
    EXPECT_EQ(c.bar, s.controlBar) << c.mode;
    EXPECT_EQ(c.skin, s.skinName) << c.mode;
    EXPECT_EQ(c.skinLoads, FakePreview::skinLoads) << c.mode;
    EXPECT_EQ(0, s.sizeMode);
    EXPECT_EQ(0, s.showControls);
    EXPECT_EQ(1, s.showSlider);
    EXPECT_EQ(3, s.timeDisplayMode);
    EXPECT_EQ(0x112233u, s.backColour);
    EXPECT_EQ(0x445566u, s.ctrlBackColour);
    EXPECT_EQ(0x778899u, s.ctrlForeColour);
  }
  EXPECT_EQ(doc.services.Base + "/clip.avi", FakePreview::loaded);
  // Time display 30 + 2, slider 3 * 20 + 2, no buttons, 4; height 20 + 12.
  EXPECT_EQ(wxSize(32 + 62 + 4, 32), video.GetMinimumTrackSize());

  // The border is the object's: the preview fills what lies inside it.
  video.ShowBorder = 1;
  FakePreview::drawn.clear();
  const wxImage image = Paint();
  ASSERT_EQ(1u, FakePreview::drawn.size());
  EXPECT_EQ(wxRect(11, 21, 98, 78), FakePreview::drawn[0]);
  EXPECT_EQ(0, image.GetBlue(10, 50));
  EXPECT_EQ(255, image.GetBlue(11, 50));
  EXPECT_EQ(wxSize(32 + 62 + 4 + 2, 34), video.GetMinimumTrackSize());
}

// The movie opens while the view goes on: the object's rectangle is repainted where the object
// lies when the frame comes, and a preview of a file no longer named goes without repainting.
TEST_F(VideoPreview, AFrameThatComesLaterRepaintsTheObjectWhereItIsThen) {
  KW_REQUIRE_DISPLAY();
  if (!MakeClip()) GTEST_SKIP() << "GStreamer cannot make the test clip";
  ASSERT_TRUE(kwtest::MakeTestClip(doc.services.Base + "/other.avi", 32, 24));
  FactoryInstalled installed;
  FakePreview::later = true;
  video.MovieFile = "clip.avi";
  Paint();
  FakePreview* first = FakePreview::newest;
  ASSERT_NE(nullptr, first);
  EXPECT_TRUE(video.GetPreviewWindow()->IsLoading());
  EXPECT_EQ(1u, FakePreview::drawn.size()) << "the preview draws its placeholder meanwhile";
  video.Left += 40, video.Right += 40;
  Paint();
  EXPECT_EQ(first, video.GetPreviewWindow());
  EXPECT_TRUE(doc.services.invalidated.empty());
  first->finish();
  ASSERT_EQ(1u, doc.services.invalidated.size());
  EXPECT_EQ(wxRect(50, 20, 100, 80), doc.services.invalidated[0]);

  // Another file while the first still opens: a new preview for it, the old one gone with its
  // pending end.
  video.ReloadResources();
  Paint();
  ASSERT_TRUE(FakePreview::newest && FakePreview::newest->IsLoading());
  video.MovieFile = "other.avi";
  Paint();
  EXPECT_EQ(1, FakePreview::alive);
  EXPECT_EQ(doc.services.Base + "/other.avi", FakePreview::loaded);
  ASSERT_TRUE(video.GetPreviewWindow()->IsLoading());
  // Hidden at design time, the object drops the preview and the open with it.
  video.VisibleAtDesignTime = 0;
  Paint();
  EXPECT_EQ(0, FakePreview::alive);
  EXPECT_EQ(1u, doc.services.invalidated.size());
}

namespace {

// Tile i of a skin strip.
wxColour SkinColour(int i) { return wxColour(40 + 12 * i, 220 - 12 * i, 30 + 5 * i); }

bool HasColour(const wxImage& image, int x, int y, const wxColour& c) {
  return image.GetRed(x, y) == c.Red() && image.GetGreen(x, y) == c.Green() &&
         image.GetBlue(x, y) == c.Blue();
}

void WriteSkinStrip(const std::string& path, int width, int height) {
  wxImage strip(width, height);
  for (int x = 0; x < width; ++x)
    for (int y = 0; y < height; ++y) {
      const wxColour c = SkinColour(std::min(14, x / height));
      strip.SetRGB(x, y, c.Red(), c.Green(), c.Blue());
    }
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  ASSERT_TRUE(strip.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG));
}

}  // namespace

TEST_F(VideoPreview, TransportSkinDrawsTheButtonsAndTheSlider) {
  KW_REQUIRE_DISPLAY();
  if (!MakeClip()) GTEST_SKIP() << "GStreamer cannot make the test clip";
  video.MovieFile = "clip.avi";
  video.ButtonMode = 2;
  video.Left = 0, video.Right = 200;
  struct Case {
    const char* name;
    int width, height;
    bool loaded;
    int buttonSize;
  };
  const Case cases[] = {
      {"Good", 240, 16, true, 16},
      {"Short", 240, 17, false, 17},  // not 15 squares of its height
      {"Tall", 735, 49, false, 16},   // too high: back to the standard size
      {"Missing", 0, 0, false, 16},
  };
  for (const Case& c : cases) {
    if (c.width) WriteSkinStrip(doc.services.Base + "/vt_" + c.name + ".png", c.width, c.height);
    video.SkinFile = c.name;
    video.ReloadResources();
    const wxImage image = Paint();
    const IVideoDesignPreview* preview = video.GetPreviewWindow();
    ASSERT_NE(nullptr, preview) << c.name;
    EXPECT_EQ(c.loaded, preview->IsSkinLoaded()) << c.name;
    EXPECT_EQ(c.buttonSize, preview->GetButtonSize()) << c.name;
    if (!c.loaded) {
      EXPECT_FALSE(HasColour(image, 12, 86, SkinColour(0))) << c.name;
      continue;
    }
    // The bar's 28 rows end the object at 100; squares of 16 from x 4, 2 apart, 6 rows down.
    EXPECT_TRUE(HasColour(image, 12, 86, SkinColour(0))) << "play";
    EXPECT_TRUE(HasColour(image, 30, 86, SkinColour(3))) << "pause";
    EXPECT_TRUE(HasColour(image, 48, 86, SkinColour(6))) << "stop";
    // The slider runs from 58 to the time display's left edge (142) less 4: the thumb at its
    // start, the channel's middle repeated, its right end last.
    EXPECT_TRUE(HasColour(image, 66, 86, SkinColour(12))) << "thumb";
    EXPECT_TRUE(HasColour(image, 90, 86, SkinColour(10))) << "channel";
    EXPECT_TRUE(HasColour(image, 130, 86, SkinColour(11))) << "channel end";
    EXPECT_EQ(16 + 12, video.GetMinimumTrackSize().y);
  }
  // Freeing the preview frees its skin with it.
  video.ReloadResources();
  EXPECT_EQ(nullptr, video.GetPreviewWindow());
}

TEST_F(VideoPreview, MaskShapesThePreviewAndFollowsItsSize) {
  KW_REQUIRE_DISPLAY();
  if (!MakeClip()) GTEST_SKIP() << "GStreamer cannot make the test clip";
  // 10 x 10: black (transparent) left half, white right half.
  CRasterImage mask;
  ASSERT_EQ(KITERR_NONE, mask.Allocate(10, 10, 24));
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      uint8_t* p = mask.GetPixels() + y * mask.GetRowBytes() + x * 3;
      p[0] = p[1] = p[2] = x < 5 ? 0 : 255;
    }
  ASSERT_EQ(KITERR_NONE, mask.SaveToFile(doc.services.Base + "/mask.png", IMGFMT_PNG));
  video.MovieFile = "clip.avi";
  video.ButtonMode = 0;
  video.TransparentImage = "mask.png";
  video.ApplyWindowMask = 1;

  wxImage image = Paint();
  ASSERT_EQ(1, video.GetWindowMask().m_bValid);
  EXPECT_EQ(100, video.GetWindowMask().GetWidth());
  EXPECT_TRUE(IsGreen(image, 20, 50));  // left half: the canvas shows through
  EXPECT_TRUE(IsRed(image, 90, 50));

  video.Right = 210;  // twice as wide: the mask is stretched again
  image = Paint();
  EXPECT_EQ(200, video.GetWindowMask().GetWidth());
  EXPECT_TRUE(IsGreen(image, 50, 50));
  EXPECT_TRUE(IsRed(image, 130, 50));

  // A mask image that cannot be read: the message, a rectangular preview.
  video.ReloadResources();
  video.Right = 110;
  video.TransparentImage = "missing.png";
  image = Paint();
  ASSERT_EQ(1u, prompt.messages.size());
  EXPECT_EQ("Failed to initialize transparency.", prompt.messages[0].text);
  EXPECT_EQ(0, video.GetWindowMask().m_bValid);
  EXPECT_TRUE(IsRed(image, 20, 50));
}

}  // namespace
