// The media windows' arithmetic and texts, without a display.
#include <gtest/gtest.h>

#include "foundation/RasterImage.h"
#include "resources/media/FileDetailsList.h"
#include "resources/media/ImagePreviewCtrl.h"
#include "resources/media/MaskRegion.h"
#include "resources/media/MediaTime.h"
#include "resources/media/ResourcePreviewPane.h"
#include "resources/media/SoundChannel.h"
#include "resources/media/VideoWnd.h"
#include "tests/resources/media/MediaFixture.h"

namespace {

// Cut to whole seconds, not rounded, so 999 ms is 00:00. 6000 s reads as 100:00 since there is no
// hours field, and a negative time reads as zero.
TEST(MediaTimes, MinutesAndSecondsWithMinutesUnbounded) {
  const std::pair<int, const char*> cases[] = {{0, "00:00"},        {999, "00:00"},
                                               {125000, "02:05"},   {59999, "00:59"},
                                               {6000000, "100:00"}, {-5, "00:00"}};
  for (const auto& [ms, text] : cases) EXPECT_EQ(FormatMediaTime(ms), text) << ms;
}

// The mode picks the position (1), the length (2), both (3) or no text (0); the window is never
// created, so the text rests on the mode and the two arguments.
TEST(VideoWndRules, TimeDisplayModes) {
  CVideoWnd wnd;
  const std::pair<int, const char*> cases[] = {
      {0, ""}, {1, "02:05"}, {2, "10:00"}, {3, "02:05/10:00"}};
  for (const auto& [mode, text] : cases) {
    wnd.m_nTimeDisplayMode = mode;
    EXPECT_EQ(wnd.GetTimeText(125000, 600000), text) << mode;
  }
}

// The last argument 1 keeps the shape; 0 and 2 both fill the area. The smaller scale wins: 800x200
// allows 50 and 150 per cent, so 801*50/100 by 201*50/100 gives 400x100, centred at y =
// (300-100)/2.
TEST(VideoWndRules, VideoFitsByWholePerCentOrFillsTheArea) {
  const wxRect area(0, 0, 400, 300);
  // Kept in shape: 160x120 grows by 250 per cent to (161*250/100, 121*250/100), centred.
  EXPECT_EQ(CVideoWnd::FitVideo(area, 160, 120, 1), wxRect(-1, -1, 402, 302));
  EXPECT_EQ(CVideoWnd::FitVideo(area, 800, 200, 1), wxRect(0, 100, 400, 100));
  // A scale that truncates to 0 keeps the video's own size.
  EXPECT_EQ(CVideoWnd::FitVideo(wxRect(0, 0, 4, 4), 1000, 1000, 1), wxRect(-498, -498, 1000, 1000));
  EXPECT_EQ(CVideoWnd::FitVideo(area, 160, 120, 0), area);
  EXPECT_EQ(CVideoWnd::FitVideo(area, 160, 120, 2), area);
}

// The offset in the channel is scaled to the length: (160-10)/200 of 60000 is 45000. Points beyond
// either end are held to 0 or the full length, and a channel without width gives 0 instead of a
// division by zero.
TEST(VideoWndRules, ChannelClickSeeksToTheFractionUnderThePointer) {
  const wxRect channel(10, 0, 200, 4);
  EXPECT_EQ(CVideoWnd::SeekTarget(160, channel, 60000), 45000);
  EXPECT_EQ(CVideoWnd::SeekTarget(10, channel, 60000), 0);
  EXPECT_EQ(CVideoWnd::SeekTarget(500, channel, 60000), 60000);
  EXPECT_EQ(CVideoWnd::SeekTarget(-3, channel, 60000), 0);
  EXPECT_EQ(CVideoWnd::SeekTarget(50, wxRect(), 60000), 0);
}

// The bar is a 16-pixel button with 4 pixels above and below. Buttons advance by 18, so the third
// ends at 56 and the slider starts at 58. The time starts at 300-70-2 = 228 and the slider ends 2
// before it, at 226, which makes it 168 wide.
TEST(VideoWndRules, ControlBarLayout) {
  CVideoWnd wnd;
  wnd.m_nTimeDisplayMode = 3;
  VideoWndLayout l = wnd.ComputeLayout(wxSize(300, 200), wxSize(70, 13));
  EXPECT_EQ(l.bar, wxRect(0, 176, 300, 24));
  EXPECT_EQ(l.video, wxRect(0, 0, 300, 176));
  EXPECT_EQ(l.buttons[0], wxRect(4, 180, 16, 16));
  EXPECT_EQ(l.buttons[1], wxRect(22, 180, 16, 16));
  EXPECT_EQ(l.buttons[2], wxRect(40, 180, 16, 16));
  EXPECT_EQ(l.time, wxRect(228, 181, 70, 13));
  EXPECT_EQ(l.slider, wxRect(58, 178, 168, 20));
  // Without buttons or time the slider runs 2 pixels from either edge; without a bar there is
  // nothing below the video.
  wnd.m_bShowControls = false;
  wnd.m_nTimeDisplayMode = 0;
  l = wnd.ComputeLayout(wxSize(300, 200), wxSize(70, 13));
  EXPECT_EQ(l.slider, wxRect(2, 178, 296, 20));
  EXPECT_TRUE(l.time.IsEmpty());
  wnd.m_bControlBar = false;
  l = wnd.ComputeLayout(wxSize(300, 200), wxSize(70, 13));
  EXPECT_EQ(l.bar.height, 0);
  EXPECT_EQ(l.video, wxRect(0, 0, 300, 200));
}

// Hands a window the path of a strip through m_pSkinFileFor. SkinFor ignores the skin name and has
// no fixture object to read from, so the path sits in the static s_file, which must be set before
// LoadSkin.
class SkinFiles : public kwtest::MediaFixture {
 protected:
  static std::string s_file;
  static std::string SkinFor(const std::string&) { return s_file; }
  void MakeStrip(int width, int height) {
    CRasterImage strip;
    ASSERT_EQ(strip.Allocate(uint32_t(width), uint32_t(height), 24), KITERR_NONE);
    // Each square has its index in the red channel.
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        uint8_t* p = strip.GetPixels() + (size_t(y) * width + x) * 3;
        // A square is as wide as the strip is high, so x / height is its index: in a 240x16 strip,
        // x = 112 gives 7.
        p[0] = uint8_t(height ? x / height : 0), p[1] = 10, p[2] = 20;
      }
    s_file = Path("skin.png");
    ASSERT_EQ(strip.SaveToFile(s_file, IMGFMT_PNG), KITERR_NONE);
  }
};
std::string SkinFiles::s_file;

// A strip must be 15 times as wide as high and below 49 high. 240x17 fails the first rule (15*17
// is 255) yet has already set the button size to 17; 735x49 fails the second and leaves it at 16.
TEST_F(SkinFiles, StripOfFifteenSquaresBelowFortyNinePixels) {
  struct Case {
    int width, height;
    bool loads;
    int buttonSize;
  } cases[] = {
      {240, 16, true, 16}, {240, 17, false, 17}, {735, 49, false, 16}, {450, 30, true, 30}};
  for (const Case& c : cases) {
    MakeStrip(c.width, c.height);
    CVideoWnd wnd;
    wnd.m_strSkinName = "Chrome";
    wnd.m_pSkinFileFor = &SkinFor;
    EXPECT_EQ(wnd.LoadSkin(), c.loads) << c.width << "x" << c.height;
    EXPECT_EQ(wnd.IsSkinLoaded(), c.loads);
    EXPECT_EQ(wnd.GetButtonSize(), c.buttonSize) << c.width << "x" << c.height;
    if (!c.loads) continue;
    // The red byte proves that the first, middle and last square were each cut at their own
    // offset.
    for (int i : {0, 7, 14}) {
      const CRasterImage& square = wnd.GetSkinImage(i);
      ASSERT_EQ(square.GetWidth(), c.height);
      ASSERT_EQ(square.GetHeight(), c.height);
      EXPECT_EQ(square.GetPixels()[0], i);
    }
    wnd.FreeSkin();
    EXPECT_FALSE(wnd.IsSkinLoaded());
    EXPECT_TRUE(wnd.GetSkinImage(0).IsEmpty());
  }
  CVideoWnd missing;
  missing.m_strSkinName = "None";
  s_file = Path("absent.png");
  missing.m_pSkinFileFor = &SkinFor;
  EXPECT_FALSE(missing.LoadSkin());
}

// The scale is a whole per cent, applied to the size plus one: for 333 in 100 it is 30, and
// 334*30/100 is 100 where 333*30/100 would be 99. An empty area gives an empty size, unlike
// FitVideo, which keeps the video's own size at scale 0.
TEST(PreviewRules, PicturesFitByWholePerCent) {
  struct Case {
    int w, h, areaW, areaH;
    RasterSize size;
  } cases[] = {
      {800, 600, 400, 300, {400, 300}},
      {300, 200, 400, 300, {300, 200}},  // smaller than the area: its own size
      {400, 300, 400, 300, {400, 300}},
      {4000, 3000, 400, 300, {400, 300}},  // (4001 * 10 / 100, 3001 * 10 / 100)
      {1000, 100, 400, 300, {400, 40}},
      {333, 333, 100, 100, {100, 100}},  // 30 per cent of 334
      {50, 50, 0, 0, {0, 0}},
  };
  for (const Case& c : cases) {
    const RasterSize s = FitPictureSize(c.w, c.h, c.areaW, c.areaH);
    EXPECT_EQ(s, c.size) << c.w << "x" << c.h << " in " << c.areaW << "x" << c.areaH;
  }
  EXPECT_EQ(PictureSizeText(800, 600, 24), "800x600 24 bpp");
}

// Kilobytes are cut, so 1536 bytes is 1 KB, but 1 to 1023 bytes are raised to 1 KB and so stay
// apart from an empty file.
TEST(PreviewRules, SizeTextsInWholeKilobytes) {
  const std::pair<uint64_t, const char*> cases[] = {{0, "0 KB"},
                                                    {1, "1 KB"},
                                                    {1023, "1 KB"},
                                                    {1536, "1 KB"},
                                                    {2048, "2 KB"},
                                                    {5000000, "4,882 KB"},
                                                    {4294967295ull, "4,194,303 KB"},
                                                    // Only the low 32 bits count.
                                                    {4294967296ull + 2048, "2 KB"}};
  for (const auto& [bytes, text] : cases) EXPECT_EQ(FileSizeText(bytes), text) << bytes;
}

TEST(PreviewRules, ResourceTypesChooseTheKind) {
  const std::pair<const char*, int> cases[] = {{"Images", CResPreviewView::kKindPicture},
                                               {"images", CResPreviewView::kKindPicture},
                                               {"Videos", CResPreviewView::kKindVideo},
                                               {"Audio", CResPreviewView::kKindSound},
                                               {"Flash", CResPreviewView::kKindFlashMissing},
                                               {"Buttons", CResPreviewView::kKindButton},
                                               {"Docs", CResPreviewView::kKindDocument},
                                               {"Scripts", CResPreviewView::kKindDocument},
                                               {"Icons", CResPreviewView::kKindDocument},
                                               {"Plugins", -1},
                                               {"", -1}};
  for (const auto& [type, kind] : cases)
    EXPECT_EQ(CResPreviewView::KindForType(type), kind) << type;
}

// Codes above or below the table share one text. The text of 12 ends in a space, which counts in
// the comparison.
TEST(SoundTexts, KitCodesAndOthers) {
  EXPECT_EQ(SoundErrorText(0), "No errors");
  EXPECT_EQ(SoundErrorText(9), "File not found");
  EXPECT_EQ(SoundErrorText(12), "Not enough memory ");
  EXPECT_EQ(SoundErrorText(18), "Required Mediaplayer codec is not installed");
  EXPECT_EQ(SoundErrorText(19), "Unknown error");
  EXPECT_EQ(SoundErrorText(-1), "Unknown error");
}

// Mask pictures: pixels given as rows of characters, '.' the transparent colour (black).
void MaskPicture(CRasterImage& image, const std::vector<std::string>& rows) {
  // The first row sets the width and the offsets, so there must be a row and all must be equally
  // long.
  image.Allocate(uint32_t(rows[0].size()), uint32_t(rows.size()), 24);
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x) {
      uint8_t* p = image.GetPixels() + (y * rows[0].size() + x) * 3;
      const char c = rows[y][x];
      p[0] = c == '.' ? 0 : c == '1' ? 1 : 200;
      p[1] = p[2] = 0;
    }
}

// The two regions complement each other within the picture. One mask is reused, so each
// CreateFromImage must replace the regions of the call before.
TEST(MaskRegions, VisibleWhereNotTransparentAndTheRestTransparent) {
  CMaskRegion mask;
  CRasterImage mixed, none, all;
  MaskPicture(mixed, {"..##", ".1#.", "...."});
  ASSERT_TRUE(mask.CreateFromImage(mixed, nullptr, 0));
  ASSERT_NE(mask.GetRegion(), nullptr);
  // One step off the transparent colour in one channel is visible.
  EXPECT_EQ(mask.GetRegion()->Contains(1, 1), wxInRegion);
  EXPECT_EQ(mask.GetRegion()->Contains(2, 0), wxInRegion);
  EXPECT_EQ(mask.GetRegion()->Contains(0, 0), wxOutRegion);
  EXPECT_EQ(mask.GetTransparentRegion().Contains(0, 0), wxInRegion);
  EXPECT_EQ(mask.GetTransparentRegion().Contains(2, 0), wxOutRegion);
  EXPECT_EQ(mask.GetTransparentRegion().Contains(3, 2), wxInRegion);

  MaskPicture(none, {"....", "...."});
  ASSERT_TRUE(mask.CreateFromImage(none, nullptr, 0));
  // Nothing visible still gives a region, an empty one; null means the mask holds no picture.
  ASSERT_NE(mask.GetRegion(), nullptr);
  EXPECT_TRUE(mask.GetRegion()->IsEmpty());
  EXPECT_EQ(mask.GetTransparentRegion().GetBox(), wxRect(0, 0, 4, 2));

  MaskPicture(all, {"####", "####"});
  ASSERT_TRUE(mask.CreateFromImage(all, nullptr, 0));
  EXPECT_EQ(mask.GetRegion()->GetBox(), wxRect(0, 0, 4, 2));
  EXPECT_TRUE(mask.GetTransparentRegion().IsEmpty());

  mask.Clear();
  EXPECT_EQ(mask.GetRegion(), nullptr);
  EXPECT_FALSE(mask.CreateFromImage(CRasterImage(), nullptr, 0));
  EXPECT_EQ(mask.GetRegion(), nullptr);
}

// The 4x2 picture grows tenfold, so its visible half ends at x = 20. The probes at 5 and 35 stay
// away from that edge, where scaling may blend colours.
TEST(MaskRegions, ResizedToTheTargetAndTheCallersPictureKept) {
  CMaskRegion mask;
  CRasterImage picture;
  MaskPicture(picture, {"##..", "##.."});
  const RasterSize target{40, 20};
  ASSERT_TRUE(mask.CreateFromImage(picture, &target, 0));
  EXPECT_EQ(mask.GetWidth(), 40);
  EXPECT_EQ(mask.GetRegion()->Contains(5, 10), wxInRegion);
  EXPECT_EQ(mask.GetRegion()->Contains(35, 10), wxOutRegion);
  EXPECT_EQ(picture.GetWidth(), 4);
  // An 8-bit picture is brought to 24 bits first.
  CRasterImage grey;
  // The red 200 must still differ from black after the conversion to grey, for column 0 to count
  // as visible.
  ASSERT_EQ(picture.ToGrey(grey), KITERR_NONE);
  ASSERT_TRUE(mask.CreateFromImage(grey, nullptr, 0));
  EXPECT_EQ(mask.GetRegion()->Contains(0, 0), wxInRegion);
  EXPECT_EQ(mask.GetRegion()->Contains(3, 0), wxOutRegion);
}

TEST(MaskRegions, ManyRunsGiveTheSameShapeAsTheirPixels) {
  // Alternate pixels on 120 rows of 60: 3,600 runs, past the blocks of 2,000.
  std::vector<std::string> rows(120, std::string(60, '.'));
  // Through y % 2 visible pixels touch neither along rows nor down columns, so none join: 30 runs
  // a row, filling one block of 2,000 and part of a second.
  for (int y = 0; y < 120; ++y)
    for (int x = (y % 2); x < 60; x += 2) rows[size_t(y)][size_t(x)] = '#';
  CMaskRegion mask;
  CRasterImage picture;
  MaskPicture(picture, rows);
  ASSERT_TRUE(mask.CreateFromImage(picture, nullptr, 0));
  int wrong = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 60; ++x) {
      const bool visible = rows[size_t(y)][size_t(x)] == '#';
      wrong += (mask.GetRegion()->Contains(x, y) == wxInRegion) != visible;
      // The sense is reversed here: the transparent region is wrong where it agrees with the
      // visible pixels.
      wrong += (mask.GetTransparentRegion().Contains(x, y) == wxInRegion) == visible;
    }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
