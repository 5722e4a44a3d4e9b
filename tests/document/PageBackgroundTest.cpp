// Page backgrounds drawn into a memory bitmap: solid, gradient, image styles, the page shadow
// and the mask clip.
#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "document/DocumentServices.h"
#include "document/KivraMenuPage.h"
#include "objects/DesignDocServices.h"
#include "tests/common/GuiTest.h"
#include "tests/document/DocTestSupport.h"

namespace {

// The defaulted comparison and PrintTo below let EXPECT_EQ compare colours and print them as
// (r,g,b) on failure.
struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};
void PrintTo(const Rgb& c, std::ostream* os) { *os << "(" << c.r << "," << c.g << "," << c.b << ")"; }

constexpr Rgb kGrey{128, 128, 128};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kYellow{255, 255, 0};
constexpr Rgb kWhite{255, 255, 255};

// The fixture itself acts as both service interfaces, so a page being drawn asks the test for
// window style, shadow, mask and image path. A test changes the fields between draws to vary the
// answers.
class PageBackgroundTest : public ::testing::Test,
                           public CDocumentServices,
                           public CDesignDocServices {
 protected:
  void SetUp() override {
    if (!kwtest::HaveDisplay()) GTEST_SKIP() << "needs a display";
    SetDocumentServices(this);
    SetDesignDocServices(this);
  }
  void TearDown() override {
    SetDocumentServices(nullptr);
    SetDesignDocServices(nullptr);
  }

  int GetShowPageShadow() override { return shadow; }
  // Colours are packed with red in the low byte: 0x0000FF is red, 0xFF0000 blue and 0x00FFFF
  // yellow.
  uint32_t GetPageAreaShadow() override { return 0x0000FF; }  // red
  int GetWindowStyle() override { return style; }
  int GetMenuStripHeight() override { return strip; }
  wxRegion GetWindowMaskRegion() override { return mask; }
  void GetWindowSize(int32_t& w, int32_t& h) override {
    w = windowWidth;
    h = windowHeight;
  }
  std::string GetAbsolutePath(const std::string& relative) override {
    // Counting the calls shows whether a draw tried to load its picture.
    ++lookups;
    return relative.empty() ? std::string() : folder / relative;
  }

  // A picture of four quadrants: red, green / blue, yellow.
  void WriteQuadrants(const std::string& name, int side) {
    CRasterImage img;
    ASSERT_EQ(img.Allocate(side, side, 24), 0);
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        const Rgb c = y < side / 2 ? (x < side / 2 ? kRed : kGreen) : (x < side / 2 ? kBlue : kYellow);
        uint8_t* p = img.GetPixels() + y * img.GetRowBytes() + x * 3;
        p[0] = uint8_t(c.r), p[1] = uint8_t(c.g), p[2] = uint8_t(c.b);
      }
    ASSERT_EQ(img.SaveToFile(folder / name, IMGFMT_PNG), 0);
  }

  // Draws the page's background at `page` into a grey bitmap, clipped first to `preClip` when
  // that is not empty.
  wxImage Draw(CKivraMenuPage& p, const wxRect& page, const wxRect& preClip = wxRect()) {
    wxBitmap bitmap(140, 120, 24);
    {
      // The inner block ends the DC before the bitmap is converted, since a bitmap should not be
      // selected into a wxMemoryDC while it is read.
      wxMemoryDC dc(bitmap);
      dc.SetBackground(wxBrush(wxColour(128, 128, 128)));
      // Cleared before the clip is set, so the area outside the clip is grey as well.
      dc.Clear();
      if (!preClip.IsEmpty()) dc.SetClippingRegion(preClip);
      p.DrawBackground(dc, page);
    }
    return bitmap.ConvertToImage();
  }
  static Rgb At(const wxImage& img, int x, int y) {
    return {img.GetRed(x, y), img.GetGreen(x, y), img.GetBlue(x, y)};
  }

  int shadow = 1, style = 0, strip = 0;
  int32_t windowWidth = 630, windowHeight = 425;
  int lookups = 0;
  wxRegion mask;
  kwtest::TempFolder folder;
};

// The page covers x 10 to 109 and y 30 to 89. Moved by 5, its shadow covers x 15 to 114 and y 35
// to 94, so (112, 60) is shadow while (12, 93) and (112, 32) miss it.
TEST_F(PageBackgroundTest, SolidPageWithItsShadow) {
  CKivraMenuPage page;
  page.BottomColor = 0x00FF00;  // green
  const wxImage img = Draw(page, wxRect(10, 30, 100, 60));
  EXPECT_EQ(At(img, 10, 30), kGreen);
  EXPECT_EQ(At(img, 109, 89), kGreen);
  EXPECT_EQ(At(img, 112, 60), kRed) << "shadow right of the page";
  EXPECT_EQ(At(img, 60, 93), kRed) << "shadow below the page";
  EXPECT_EQ(At(img, 12, 93), kGrey) << "the shadow is moved 5 right";
  EXPECT_EQ(At(img, 112, 32), kGrey) << "and 5 down";
  EXPECT_EQ(At(img, 5, 5), kGrey);

  strip = 20;  // the menu strip raises the shadow's top
  // The strip lifts the shadow's top from 35 to 15, which brings (112, 20) into it; (12, 20) is
  // still left of it.
  const wxImage withStrip = Draw(page, wxRect(10, 30, 100, 60));
  EXPECT_EQ(At(withStrip, 112, 20), kRed);
  EXPECT_EQ(At(withStrip, 12, 20), kGrey);

  shadow = 0;
  EXPECT_EQ(At(Draw(page, wxRect(10, 30, 100, 60)), 112, 60), kGrey);
}

TEST_F(PageBackgroundTest, GradientRunsFromBottomColorAtTheTopToTopColor) {
  CKivraMenuPage page;
  page.BackgroundType = 1;
  page.BottomColor = 0x000000;
  page.TopColor = 0xFF0000;  // blue
  const wxRect rect(0, 10, 50, 100);
  const wxImage img = Draw(page, rect);
  // At this height band 0 (exactly BottomColor) is empty too: the top row has band 1.
  EXPECT_EQ(At(img, 0, 10), (Rgb{0, 0, 1}));
  // Band 255 (exactly TopColor) is empty at this height: the last row has band 254.
  EXPECT_EQ(At(img, 49, 109), (Rgb{0, 0, 254}));
  // With 0 to 255 every band's blue is its number; many of the 256 bands are empty here.
  int drawn = 0;
  for (int band = 0; band < 256; ++band) {
    int first, last;
    // Rows run from first up to but not including last. With 100 rows for 256 bands, a band gets
    // one row or none, hence 100 drawn.
    CKivraMenuPage::GradientBandRows(band, rect.height, first, last);
    if (last <= first) continue;
    ++drawn;
    EXPECT_EQ(At(img, 25, rect.y + first), (Rgb{0, 0, band})) << "band " << band;
  }
  EXPECT_EQ(drawn, 100);
  EXPECT_EQ(At(img, 25, 111), kRed) << "below the page: its shadow";
}

TEST_F(PageBackgroundTest, ImageStylesStretchTileAndPlaceAtOwnSize) {
  WriteQuadrants("bg.png", 20);
  CKivraMenuPage page;
  page.BackgroundType = 2;
  page.ImageFile = "bg.png";
  page.BottomColor = 0xFFFFFF;

  page.ImageStyle = 2;  // own size at the top-left corner, BottomColor behind
  // The picture starts at the page corner (10, 10), so (27, 27) is its pixel (17, 17) in the
  // yellow quarter and (40, 40) lies past its 20 pixels.
  wxImage img = Draw(page, wxRect(10, 10, 100, 80));
  EXPECT_TRUE(page.CacheValid);
  EXPECT_EQ(At(img, 12, 12), kRed);
  EXPECT_EQ(At(img, 27, 27), kYellow);
  EXPECT_EQ(At(img, 40, 40), kWhite);

  page.ImageStyle = 1;  // tiled from the top-left corner
  // The earlier draw left a valid cache, so it is freed after a change of style or window size to
  // have the next draw build it anew.
  page.FreeBackgroundCache();
  img = Draw(page, wxRect(10, 10, 100, 80));
  EXPECT_EQ(At(img, 32, 12), kRed) << "second column";
  EXPECT_EQ(At(img, 47, 47), kYellow) << "second column, second row";
  // Tiles repeat every 20 pixels: (92, 72) is 82 and 62 from the corner, both 2 modulo 20, so red.
  EXPECT_EQ(At(img, 92, 72), kRed) << "fifth column, fourth row";
  EXPECT_EQ(At(img, 108, 88), kYellow);
  EXPECT_EQ(At(img, 112, 50), kRed) << "the shadow, not a tile";

  page.ImageStyle = 0;  // stretched to the project window
  windowWidth = 40;
  windowHeight = 40;
  page.FreeBackgroundCache();
  img = Draw(page, wxRect(10, 10, 100, 80));
  // The 20 pixel picture is stretched to the 40 by 40 window, not to the page, so (42, 42) falls
  // in the yellow quarter and (60, 60) beyond the picture.
  EXPECT_EQ(page.GetBackgroundCache().GetWidth(), 40);
  EXPECT_EQ(At(img, 15, 15), kRed);
  EXPECT_EQ(At(img, 42, 42), kYellow);
  EXPECT_EQ(At(img, 60, 60), kWhite);
}

TEST_F(PageBackgroundTest, APartlyClippedImageIsCutOutAtTheRightPlace) {
  WriteQuadrants("big.png", 60);
  CKivraMenuPage page;
  page.BackgroundType = 2;
  page.ImageStyle = 2;
  page.ImageFile = "big.png";
  const wxImage img = Draw(page, wxRect(0, 0, 100, 80), wxRect(40, 40, 30, 30));
  // Picture and page share the origin, so the yellow quarter begins at (30, 30). A copy taken from
  // the picture's own corner instead of from (40, 40) would put red here.
  EXPECT_EQ(At(img, 45, 45), kYellow);
  EXPECT_EQ(At(img, 55, 41), kYellow);
  EXPECT_EQ(At(img, 65, 45), kWhite);
  EXPECT_EQ(At(img, 20, 20), kGrey) << "outside the clip box";
}

TEST_F(PageBackgroundTest, AMissingImageShowsBottomColorAndIsTriedAgain) {
  CKivraMenuPage page;
  page.BackgroundType = 2;
  page.ImageFile = "missing.png";
  page.BottomColor = 0x00FFFF;  // yellow
  const wxImage img = Draw(page, wxRect(10, 10, 60, 60));
  EXPECT_EQ(At(img, 20, 20), kYellow);
  EXPECT_FALSE(page.CacheValid);
  Draw(page, wxRect(10, 10, 60, 60));
  // One lookup for each draw: a failed load is not remembered.
  EXPECT_EQ(lookups, 2);
  // A solid page never looks for its image.
  page.BackgroundType = 0;
  Draw(page, wxRect(10, 10, 60, 60));
  EXPECT_EQ(lookups, 2);
}

TEST_F(PageBackgroundTest, MaskStyleClipsToTheMaskAndShadowsIt) {
  style = 4;
  mask = wxRegion(wxRect(0, 0, 30, 30));
  mask.Union(wxRect(0, 30, 10, 20));
  CKivraMenuPage page;
  page.BottomColor = 0x00FF00;
  // The mask moves with the page: its part at (0, 30, 10, 20) lands at (10, 40), which holds (15,
  // 55). The shadow follows the mask, so the 30 wide upper part reaches x 44 and colours (42, 20).
  const wxImage img = Draw(page, wxRect(10, 10, 100, 80));
  EXPECT_EQ(At(img, 15, 15), kGreen);
  EXPECT_EQ(At(img, 15, 55), kGreen) << "the mask's second part";
  EXPECT_EQ(At(img, 60, 60), kGrey) << "outside the mask";
  EXPECT_EQ(At(img, 42, 20), kRed) << "the mask's shadow";
  EXPECT_EQ(At(img, 112, 50), kGrey) << "no page shadow";

  // Without a mask region the page rectangle clips, without any shadow.
  mask = wxRegion();
  const wxImage plain = Draw(page, wxRect(10, 10, 100, 80));
  EXPECT_EQ(At(plain, 60, 60), kGreen);
  EXPECT_EQ(At(plain, 112, 50), kGrey);
}

}  // namespace
