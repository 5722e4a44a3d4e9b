// Drawing of CRasterImage into a memory bitmap (needs a display).
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "tests/common/GuiTest.h"
#include "tests/foundation/RasterImageFixtures.h"

using namespace rasterfix;

namespace {

// A 20 x 20 target filled with one colour.
wxBitmap Target(const wxColour& c) {
  wxBitmap bmp(20, 20, 24);
  wxMemoryDC dc(bmp);
  dc.SetBackground(wxBrush(c));
  dc.Clear();
  return bmp;
}

// Returns the Rgb of the fixtures, so that results compare with == and print as numbers when a
// check fails.
Rgb PixelOf(const wxImage& img, int x, int y) {
  return {img.GetRed(x, y), img.GetGreen(x, y), img.GetBlue(x, y)};
}

}  // namespace

TEST(RasterImageDraw, KeyColourLeavesTheTargetShowing) {
  KW_REQUIRE_DISPLAY();
  // Quadrants: red, green / blue, white. Green is the key colour.
  CRasterImage pic;
  // Drawn at (4, 4), the 8 x 8 picture covers target pixels 4 to 11 both ways. Target (9, 5) is
  // therefore picture pixel (5, 1), in the green quadrant, and (11, 11) is its last pixel.
  Quadrants(pic, 8, 8);
  wxBitmap bmp = Target(*wxBLACK);
  {
    // The inner scope ends the DC and so releases the bitmap before ConvertToImage reads it.
    wxMemoryDC dc(bmp);
    ASSERT_EQ(pic.DrawTransparent(dc, wxPoint(4, 4), CRasterImage::MakeColour(0, 255, 0)), 0);
  }
  const wxImage out = bmp.ConvertToImage();
  EXPECT_EQ(PixelOf(out, 5, 5), (Rgb{255, 0, 0}));
  EXPECT_EQ(PixelOf(out, 9, 5), (Rgb{0, 0, 0})) << "key colour must not be drawn";
  EXPECT_EQ(PixelOf(out, 5, 9), (Rgb{0, 0, 255}));
  EXPECT_EQ(PixelOf(out, 11, 11), (Rgb{255, 255, 255}));
  EXPECT_EQ(PixelOf(out, 13, 13), (Rgb{0, 0, 0})) << "outside the picture";

  // Pictures below 24 bits draw with the key as well.
  CRasterImage pal;
  // A single row shows each palette entry once, so the key has to be matched against the palette
  // colour and not the index: pixel 1 is green and stays black.
  Indexed(pal, 4, 1);  // red, green, blue, yellow
  wxBitmap bmp8 = Target(*wxBLACK);
  {
    wxMemoryDC dc(bmp8);
    ASSERT_EQ(pal.DrawTransparent(dc, wxPoint(0, 0), CRasterImage::MakeColour(0, 255, 0)), 0);
  }
  const wxImage out8 = bmp8.ConvertToImage();
  EXPECT_EQ(PixelOf(out8, 0, 0), (Rgb{255, 0, 0}));
  EXPECT_EQ(PixelOf(out8, 1, 0), (Rgb{0, 0, 0}));
  EXPECT_EQ(PixelOf(out8, 3, 0), (Rgb{255, 255, 0}));
}

TEST(RasterImageDraw, AlphaBlendsOverTheTarget) {
  KW_REQUIRE_DISPLAY();
  CRasterImage pic;
  ASSERT_EQ(pic.Allocate(4, 2, 32), 0);
  // Pixel bytes are in the order red, green, blue, alpha. White at alpha 128 over (0, 0, 200)
  // gives about 128 for red and green, and 255 * 128 / 255 + 200 * 127 / 255, about 228, for blue;
  // the tolerance of 3 leaves room for rounding.
  for (std::uint32_t i = 0; i < 8; ++i) {
    std::uint8_t* p = pic.GetPixels() + 4 * i;
    p[0] = 255;
    p[1] = 255;
    p[2] = 255;
    p[3] = i < 4 ? 128 : 0;  // top row half opaque, bottom row clear
  }
  wxBitmap bmp = Target(wxColour(0, 0, 200));
  {
    wxMemoryDC dc(bmp);
    ASSERT_EQ(pic.Draw(dc, 2, 2), 0);
  }
  const wxImage out = bmp.ConvertToImage();
  const Rgb half = PixelOf(out, 3, 2);
  EXPECT_NEAR(half.r, 128, 3);
  EXPECT_NEAR(half.g, 128, 3);
  EXPECT_NEAR(half.b, 228, 3);
  EXPECT_EQ(PixelOf(out, 3, 3), (Rgb{0, 0, 200})) << "a clear pixel leaves the target";
  EXPECT_EQ(PixelOf(out, 1, 2), (Rgb{0, 0, 200}));

  // A 24-bit picture covers, and stretched drawing fills the rectangle.
  CRasterImage opaque;
  Quadrants(opaque, 2, 2);
  {
    wxMemoryDC dc(bmp);
    // Each source pixel grows to 4 x 4: red covers 10 to 13, white 14 to 17, and (19, 19) lies
    // outside the rectangle.
    ASSERT_EQ(opaque.DrawStretched(dc, wxRect(10, 10, 8, 8)), 0);
  }
  const wxImage out2 = bmp.ConvertToImage();
  EXPECT_EQ(PixelOf(out2, 11, 11), (Rgb{255, 0, 0}));
  EXPECT_EQ(PixelOf(out2, 16, 16), (Rgb{255, 255, 255}));
  EXPECT_EQ(PixelOf(out2, 19, 19), (Rgb{0, 0, 200}));

  CRasterImage empty;
  wxMemoryDC dc(bmp);
  EXPECT_EQ(empty.Draw(dc, 0, 0), KITERR_BAD_PARAM);
}

TEST(RasterImageDraw, CaptureReadsBackWhatWasDrawn) {
  KW_REQUIRE_DISPLAY();
  wxBitmap bmp = Target(wxColour(10, 20, 30));
  wxMemoryDC dc(bmp);
  CRasterImage pic;
  // The last two arguments are the right and bottom edges, which are not included: 9 - 5 = 4 wide
  // and 8 - 5 = 3 high.
  ASSERT_EQ(pic.CaptureFromDC(dc, 5, 5, 9, 8), 0);
  EXPECT_EQ(pic.m_nWidth, 4u);
  EXPECT_EQ(pic.m_nHeight, 3u);
  EXPECT_EQ(At(pic, 3, 2), (Rgb{10, 20, 30}));
  wxBitmap made;
  ASSERT_EQ(pic.ToBitmap(made), 0);
  EXPECT_EQ(made.GetWidth(), 4);
}

TEST(RasterImageDraw, TextLandsInsideThePicture) {
  KW_REQUIRE_DISPLAY();
  CRasterImage pic;
  ASSERT_EQ(pic.Allocate(60, 20, 24), 0);
  ASSERT_EQ(pic.Fill(CRasterImage::MakeColour(255, 255, 255)), 0);
  ASSERT_EQ(pic.DrawText("Hi", "Sans", 16, 30, 2, CRasterImage::MakeColour(0, 0, 0)), 0);
  // Smoothed glyph edges may be grey, so a pixel counts as text once its red is below 128. The
  // exact number depends on the font, hence the loose lower limit.
  int dark = 0, darkLeft = 0;
  for (std::uint32_t y = 0; y < 20; ++y)
    for (std::uint32_t x = 0; x < 60; ++x)
      if (At(pic, x, y).r < 128) {
        ++dark;
        if (x < 30) ++darkLeft;
      }
  EXPECT_GT(dark, 10);
  EXPECT_EQ(darkLeft, 0) << "text starts at x 30";
  // Empty text is a success, not a bad parameter.
  EXPECT_EQ(pic.DrawText("", "Sans", 16, 0, 0, 0), 0);
}
