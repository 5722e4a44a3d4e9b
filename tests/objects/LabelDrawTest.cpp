// The label's design-time drawing: fitted to its text, anchored by its orientation.
#include <gtest/gtest.h>

#include "foundation/TextDraw.h"
#include "objects/KivraTextObject.h"
#include "objects/ObjectDrawing.h"
#include "tests/common/GuiTest.h"
#include "tests/objects/DrawTestSupport.h"

namespace {

// The text's measured size (widest line + 6 by all lines + 6) in the label's font.
wxSize Measured(wxDC& dc, const CKivraTextObject& label) {
  // The rectangle starts empty and is filled by the call. Only the height, weight and name of the
  // label's font are passed on, so a label with other font attributes would not be measured by
  // them.
  STextRect r{0, 0, 0, 0};
  CalcMultilineTextRect(label.Text, label.Font.Height, label.Font.Weight, false, false, false, 0,
                        label.Font.FontName, dc, r, 0, true);
  return {r.Width(), r.Height()};
}

// Bounding box of the pixels that are not white.
wxRect Ink(const wxImage& img) {
  // The bounds start inverted, so the first inked pixel sets all four of them, and r is still -1
  // when there was none.
  int l = img.GetWidth(), t = img.GetHeight(), r = -1, b = -1;
  for (int y = 0; y < img.GetHeight(); ++y)
    for (int x = 0; x < img.GetWidth(); ++x)
      if (kwtest::CCanvas::PixelOf(img, x, y) != 0xFFFFFF)
        l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
  // The edges are inclusive, hence the + 1: a single pixel at (5, 7) gives a rectangle of 1 by 1.
  // No ink gives an empty rectangle.
  return r < 0 ? wxRect() : wxRect(l, t, r - l + 1, b - t + 1);
}

}  // namespace

TEST(LabelDraw, FitsTheRectangleToTheTextAtTheAnchoredCorner) {
  KW_REQUIRE_DISPLAY();
  kwtest::CCanvas canvas(400, 400);
  CKivraTextObject probe;
  probe.Text = "Hello\r\nlabel world";
  const wxSize m = Measured(canvas.DC(), probe);
  // A failed measurement would make the expected rectangles below nearly empty and the comparisons
  // meaningless, so the test stops here.
  ASSERT_GT(m.x, 20);

  struct Case {
    int orientation;
    wxRect expected;  // for a label placed at (100, 100, 300, 300)
  };
  // Upright angles swap width and height, while 180 and 270 keep the right edge at 300. For a text
  // of 80 by 40, 180 gives x 220 and 270 gives x 260 with a size of 40 by 80. The top stays at 100
  // throughout, and 45 leaves the rectangle alone.
  const Case cases[] = {
      {0, wxRect(100, 100, m.x, m.y)},
      {90, wxRect(100, 100, m.y, m.x)},
      {180, wxRect(300 - m.x, 100, m.x, m.y)},
      {270, wxRect(300 - m.y, 100, m.y, m.x)},
      {45, wxRect(100, 100, 200, 200)},
  };
  for (const Case& c : cases) {
    // Each case has its own canvas and label, because Draw leaves ink behind and writes the fitted
    // rectangle back into the label.
    kwtest::CCanvas cv(400, 400);
    CKivraTextObject label;
    label.Text = probe.Text;
    label.Orientation = c.orientation;
    label.Left = 100, label.Top = 100, label.Right = 300, label.Bottom = 300;
    label.Draw(nullptr, &cv.DC(), 0, 0);
    const wxRect got(label.Left, label.Top, label.Right - label.Left, label.Bottom - label.Top);
    // Lines may be measured a pixel wider when drawn on their own.
    EXPECT_NEAR(got.x, c.expected.x, 2) << c.orientation;
    EXPECT_EQ(got.y, c.expected.y) << c.orientation;
    EXPECT_NEAR(got.width, c.expected.width, 2) << c.orientation;
    EXPECT_NEAR(got.height, c.expected.height, 2) << c.orientation;
    const wxRect ink = Ink(cv.Image());
    // At an angle that is no multiple of 90 the rectangle stays and nothing is painted, yet the
    // font's orientation is still updated, in tenths of a degree.
    if (c.orientation == 45) {
      EXPECT_TRUE(ink.IsEmpty()) << "no text for other angles";
      EXPECT_EQ(label.Font.Orientation, 450);
      continue;
    }
    ASSERT_FALSE(ink.IsEmpty()) << c.orientation;
    // The ink stays within the label (a few pixels of slack for glyph overhang).
    EXPECT_TRUE(wxRect(got).Inflate(4).Contains(ink)) << c.orientation << ": ink " << ink.x << ","
                                              << ink.y << " " << ink.width << "x" << ink.height;
    // The two-line text is wider than it is high, so ink that is higher than wide shows that it
    // was really turned.
    if (c.orientation == 90 || c.orientation == 270)
      EXPECT_GT(ink.height, ink.width) << "vertical text";
    else
      EXPECT_GT(ink.width, ink.height);
  }
}

// With orientation 180 the right edge is the anchor: 150 stays, the left edge becomes 150 - 5 =
// 145 and the bottom 50 + 5 = 55.
TEST(LabelDraw, EmptyTextShrinksToFiveByFiveAndColoursFollowEnabled) {
  KW_REQUIRE_DISPLAY();
  kwtest::CCanvas canvas(200, 200);
  CKivraTextObject label;
  label.Left = 50, label.Top = 50, label.Right = 150, label.Bottom = 90;
  label.Orientation = 180;
  label.Draw(nullptr, &canvas.DC(), 0, 0);
  EXPECT_EQ(label.Left, 145);
  EXPECT_EQ(label.Right, 150);
  EXPECT_EQ(label.Bottom, 55);
  EXPECT_TRUE(Ink(canvas.Image()).IsEmpty());

  // The same canvas is used again. The empty label left no ink on it, so the pixels counted below
  // come from this second drawing alone.
  label.Text = "XXXX";
  label.Orientation = 0;
  label.Font.Height = -30;
  label.NormalColor = 0x0000FF;  // red
  label.DisabledColor = 0xFF0000;  // blue
  label.Enabled = 0;
  label.MaintainAspectRatio = 0;
  label.Draw(nullptr, &canvas.DC(), 0, 0);
  // Drawing switches the flag back on, although it was cleared just before.
  EXPECT_EQ(label.MaintainAspectRatio, 1);
  const wxImage img = canvas.Image();
  int blue = 0, red = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) {
      // PixelOf has red in the high byte, the reverse of the label's colour fields, so
      // DisabledColor 0xFF0000 is counted here as 0x0000FF.
      const uint32_t p = kwtest::CCanvas::PixelOf(img, x, y);
      blue += p == 0x0000FF;
      red += p == 0xFF0000;
    }
  EXPECT_GT(blue, 20);
  EXPECT_EQ(red, 0);

  CKivraTextObject hidden;
  hidden.Text = "abc";
  hidden.VisibleAtDesignTime = 0;
  hidden.Draw(nullptr, &canvas.DC(), 0, 0);
  EXPECT_EQ(hidden.Right, 200) << "a hidden label keeps its rectangle";
}

TEST(LabelDraw, FittingTheFontFollowsANewWidth) {
  KW_REQUIRE_DISPLAY();
  CKivraTextObject label;
  label.Text = "Resize me";
  label.Left = 10, label.Top = 10;
  // Gives the label the natural width of its text, the base for the doubling below.
  label.AutoSizeToText();
  const int oldWidth = label.Right - label.Left;
  const int32_t oldHeight = label.Font.Height;
  label.Right = label.Left + 2 * oldWidth;
  label.FitFontToWidth(1);
  // Font heights are negative here, so a smaller number means a larger font.
  EXPECT_LT(label.Font.Height, oldHeight) << "a larger font";
  // The height is a whole number, so the width can only be met roughly. With an old width of 60
  // the result may be 15 away from 120.
  EXPECT_NEAR(label.Right - label.Left, 2 * oldWidth, oldWidth / 4);
  EXPECT_EQ(label.Left, 10);

  // A vertical label fits its text height to the new width.
  label.Orientation = 90;
  label.Font.Height = -21;
  label.Right = label.Left + 60;
  // For upright text the width of the label is the height of its line, so 60 calls for a larger
  // font than 21.
  label.FitFontToWidth(1);
  EXPECT_LT(label.Font.Height, -21);
  const STextRect size = label.CalcTextSize();
  EXPECT_EQ(size.bottom, label.Bottom) << "a vertical label's size keeps its bottom edge";
}
