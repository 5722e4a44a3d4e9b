// The paragraph's self-drawn scroll bars: visibility, thumb geometry, skins and drawing.
#include <gtest/gtest.h>

#include <wx/settings.h>

#include "objects/KivraParagraphObject.h"
#include "tests/common/GuiTest.h"
#include "tests/objects/DrawFixtures.h"
#include "tests/objects/DrawTestSupport.h"

// Pure integer geometry, so this test needs no display. The bar's thickness t is 16 throughout,
// and the thumb's length and offset are fractions of the track between the two buttons, corrected
// at the lower limit of 2t and at the far button.
TEST(ParagraphScrollBars, ThumbGeometryFollowsTheRange) {
  // A bar from y 0 to 116 at the right edge 200: buttons of 16, track 84 long.
  SParagraphScrollBar b = CKivraParagraphObject::VerticalBarGeometry(200, 0, 116, 16, 300, 100,
                                                                     10, 0);
  EXPECT_EQ(b.Bar, (STextRect{184, 0, 200, 116}));
  EXPECT_EQ(b.First, (STextRect{184, 0, 200, 16}));
  EXPECT_EQ(b.Second, (STextRect{184, 100, 200, 116}));
  // Total and Visible count scroll steps, not pixels: 300 / 10 = 30 steps of content and 100 / 10
  // = 10 steps in view.
  EXPECT_EQ(b.Total, 30);
  EXPECT_EQ(b.Visible, 10);
  EXPECT_TRUE(b.ThumbShown);
  EXPECT_EQ(b.Thumb, (STextRect{184, 16, 200, 16 + 32})) << "84 / 3 = 28 grows to 2t";

  // Position past the end is limited to total - visible; the thumb ends at the down button.
  b = CKivraParagraphObject::VerticalBarGeometry(200, 0, 116, 16, 300, 100, 10, 99);
  // The position asked for is 99, but with 30 steps and 10 in view the last useful one is 20.
  // Unlimited, it would scroll the text out of view. The offset 16 + 84 x 20 / 30 = 72 plus the
  // length 32 gives 104, so the thumb moves up to 68 to end at 100.
  EXPECT_EQ(b.Position, 20);
  // 16 + 84 x 20 / 30 would end past the down button: placed to end there instead.
  EXPECT_EQ(b.Thumb, (STextRect{184, 100 - 32, 200, 100}));
  b = CKivraParagraphObject::VerticalBarGeometry(200, 0, 116, 16, 300, 100, 10, 5);
  // Position 5 lies in the free part of the track: 16 + 14 = 30, and the thumb ends at 62, well
  // before the button at 100.
  EXPECT_EQ(b.Thumb.top, 16 + 84 * 5 / 30);

  // No content: no range and no thumb, and no division by zero.
  b = CKivraParagraphObject::VerticalBarGeometry(200, 0, 116, 16, 0, 100, 10, 5);
  EXPECT_EQ(b.Total, 0);
  EXPECT_FALSE(b.ThumbShown);
  // The position asked for was 5; with an empty range it falls back to 0 instead of going negative
  // through total - visible.
  EXPECT_EQ(b.Position, 0);
  // A step of 0 would be the divisor of both counts, so it has to be caught as well as empty
  // content.
  b = CKivraParagraphObject::VerticalBarGeometry(200, 0, 116, 16, 50, 100, 0, 0);
  EXPECT_FALSE(b.ThumbShown);

  // The horizontal bar is the same turned by a quarter.
  b = CKivraParagraphObject::HorizontalBarGeometry(0, 100, 184, 16, 600, 160, 10, 0);
  EXPECT_EQ(b.Bar, (STextRect{0, 84, 184, 100}));
  EXPECT_EQ(b.First, (STextRect{0, 84, 16, 100}));
  EXPECT_EQ(b.Second, (STextRect{168, 84, 184, 100}));
  // 600 / 10 = 60 steps of content and 160 / 10 = 16 in view. The thumb starts at 16, right behind
  // the left button.
  EXPECT_EQ(b.Total, 60);
  EXPECT_EQ(b.Visible, 16);
  EXPECT_EQ(b.Thumb.top, 84);
  EXPECT_EQ(b.Thumb.left, 16);
}

TEST(ParagraphScrollBars, MinimumTrackSizeAndSkinSizes) {
  CKivraParagraphObject p;
  struct Case {
    int vs, hs;
    wxSize size;
  };
  // Mode 2 takes a bar out of the sum, while 0 and 1 both reserve room for it. One bar needs 3t
  // along its length and t across, 48 by 16; with both, each direction adds the other bar's
  // thickness, 48 + 16 = 64.
  for (const Case& c : {Case{0, 2, {16, 48}}, Case{2, 1, {48, 16}}, Case{1, 0, {64, 64}},
                        Case{2, 2, {0, 0}}}) {
    p.VSMode = c.vs, p.HSMode = c.hs;
    EXPECT_EQ(p.GetMinimumTrackSize(), c.size) << c.vs << "," << c.hs;
  }

  kwtest::CTempFolder dir;
  kwtest::CFolderServices services(dir.Path());
  kwtest::CScopedServices scope(services);
  struct Skin {
    int w, h;
    bool loaded;
    int tile;
  };
  // A skin is a row of 19 square tiles, so the width must be 19 times the height: 19 x 16 = 304
  // and 19 x 20 = 380 load, 300 does not fit either height. 1064 x 56 has the right proportion and
  // is still refused for its size. A refused skin leaves the tile size at 16.
  for (const Skin& s : {Skin{304, 16, true, 16}, Skin{300, 16, false, 16},
                        Skin{1064, 56, false, 16}, Skin{380, 20, true, 20},
                        Skin{300, 20, false, 20}}) {
    const std::string file = dir.Path("skin" + std::to_string(s.w) + "x" + std::to_string(s.h) + ".png");
    kwtest::WriteFile(file, kwtest::SolidPng(s.w, s.h, 0xFF336699));
    services.skins["Blue"] = file;
    CKivraParagraphObject para;
    para.SBStyle = 1;
    para.SBSkin = "Blue";
    para.LoadScrollBarSkin();
    EXPECT_EQ(para.SkinLoaded, s.loaded ? 1 : 0) << s.w << "x" << s.h;
    EXPECT_EQ(para.TileSize, s.tile) << s.w << "x" << s.h;
    if (s.loaded) {
      // Index 18 is the last of the 19 tiles, so its presence shows that the strip was cut to its
      // end. The assertion stops the test before the pointer is used.
      ASSERT_TRUE(para.SkinTiles[18]);
      EXPECT_EQ(para.SkinTiles[18]->GetWidth(), s.tile);
      EXPECT_EQ(para.SkinTiles[18]->m_nBitsPerPixel, 32u);
      para.FreeScrollBarSkin();
      EXPECT_EQ(para.SkinLoaded, 0);
      EXPECT_FALSE(para.SkinTiles[0]);
    }
  }
  // The standard style and unknown skins load nothing.
  CKivraParagraphObject plain;
  // The skin's name alone is not enough: SBStyle still has its default here, so the known name
  // "Blue" is not loaded.
  plain.SBSkin = "Blue";
  plain.LoadScrollBarSkin();
  EXPECT_EQ(plain.SkinLoaded, 0);
  plain.SBStyle = 1;
  plain.SBSkin = "Nope";
  plain.LoadScrollBarSkin();
  EXPECT_EQ(plain.SkinLoaded, 0);
}

TEST(ParagraphDraw, BarsAppearWhenTheTextNeedsThem) {
  KW_REQUIRE_DISPLAY();
  // Packed as 0xRRGGBB to compare directly with the values PixelOf returns.
  const uint32_t face = [] {
    const wxColour c = wxSystemSettings::GetColour(wxSYS_COLOUR_3DFACE);
    return (uint32_t(c.Red()) << 16) | (uint32_t(c.Green()) << 8) | c.Blue();
  }();
  struct Case {
    const char* text;
    int vsMode;
    bool bar, thumb;
  };
  // The cases keep only the c_str() pointer, so this string must outlive the array and stay
  // unchanged.
  const std::string longText = std::string(CKivraParagraphObject::kDefaultText) + " " +
                               CKivraParagraphObject::kDefaultText;
  // Mode 0 shows the bar only when the text is too long, 1 shows it even for an empty text but
  // then without a thumb, and 2 keeps it away from text that would need it.
  const Case cases[] = {
      {"Short text.", 0, false, false},
      {longText.c_str(), 0, true, true},
      {"", 0, false, false},
      {"", 1, true, false},
      {longText.c_str(), 2, false, false},
  };
  for (const Case& c : cases) {
    kwtest::CCanvas canvas(300, 200);
    CKivraParagraphObject p;
    p.Text = c.text;
    p.VSMode = c.vsMode;
    p.Left = 10, p.Top = 10, p.Right = 210, p.Bottom = 110;
    p.Draw(nullptr, &canvas.DC(), 0, 0);
    EXPECT_EQ(p.VScroll.Shown, c.bar) << c.text << " / " << c.vsMode;
    EXPECT_EQ(p.VScroll.ThumbShown, c.thumb) << c.text << " / " << c.vsMode;
    EXPECT_EQ(p.HScroll.Shown, false);
    // The object ends at x 210, so a 16 wide bar starts at 194 and its up button covers y 10 to
    // 26. The pixel (196, 13) read below is just inside that button.
    const wxImage img = canvas.Image();
    // The up button's face colour shows at its centre-left, away from the arrow.
    EXPECT_EQ(kwtest::CCanvas::PixelOf(img, 196, 13) == face, c.bar) << c.text;
    if (c.thumb) {
      EXPECT_EQ(p.VScroll.Position, 0);
      EXPECT_EQ(p.VScroll.Thumb.top, 10 + 16) << "the thumb starts at the top of the track";
    }
  }
}

TEST(ParagraphDraw, BackgroundBorderAndCorner) {
  KW_REQUIRE_DISPLAY();
  const wxColour faceColour = wxSystemSettings::GetColour(wxSYS_COLOUR_3DFACE);
  const uint32_t face = (uint32_t(faceColour.Red()) << 16) | (uint32_t(faceColour.Green()) << 8) |
                        faceColour.Blue();
  kwtest::CCanvas canvas(300, 200, wxColour(0, 255, 0));
  CKivraParagraphObject p;
  p.TransBG = 0;
  // Object colours hold red in the low byte, the reverse of PixelOf: 0xFFFF00 here is read back as
  // 0x00FFFF, and the border's 0x0000FF as 0xFF0000.
  p.BackColor = 0xFFFF00;  // cyan
  p.Border = 1;
  p.BorderColor = 0x0000FF;  // red
  p.VSMode = 1;
  p.HSMode = 1;
  p.Text = "Both bars.";
  p.Left = 10, p.Top = 10, p.Right = 210, p.Bottom = 110;
  p.Draw(nullptr, &canvas.DC(), 0, 0);
  const wxImage img = canvas.Image();
  EXPECT_EQ(kwtest::CCanvas::PixelOf(img, 5, 5), 0x00FF00u);
  EXPECT_EQ(kwtest::CCanvas::PixelOf(img, 10, 50), 0xFF0000u) << "border on the left";
  // Both bars take 16 from the object's area, which leaves x 10 to 194 and y 10 to 94 for the
  // text. The border's last column is therefore 193 and its last row 93.
  EXPECT_EQ(kwtest::CCanvas::PixelOf(img, 193, 50), 0xFF0000u) << "border ends t before the bar";
  EXPECT_EQ(kwtest::CCanvas::PixelOf(img, 100, 93), 0xFF0000u);
  EXPECT_EQ(kwtest::CCanvas::PixelOf(img, 150, 80), 0x00FFFFu) << "background";
  // The square from (194, 94) to (210, 110) belongs to neither bar; it must be filled with the
  // face colour or the background would show there.
  EXPECT_EQ(kwtest::CCanvas::PixelOf(img, 202, 102), face) << "the corner square";

  // Transparent: nothing painted behind the text.
  kwtest::CCanvas clear(300, 200, wxColour(0, 255, 0));
  // TransBG keeps its default, so the canvas's green must survive inside the object at a point
  // away from the single letter.
  CKivraParagraphObject t;
  t.Text = "x";
  t.Left = 10, t.Top = 10, t.Right = 210, t.Bottom = 110;
  t.Draw(nullptr, &clear.DC(), 0, 0);
  EXPECT_EQ(clear.Pixel(150, 90), 0x00FF00u);
}
