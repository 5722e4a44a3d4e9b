// Offscreen drawing and the checkerboard background.
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "foundation/OffscreenDC.h"
#include "tests/common/GuiTest.h"

TEST(CheckerBackground, CellsCoverTheRectangleAndAlternate) {
  CCheckerBackground checker;
  const auto cells = checker.GetCells(wxRect(10, 20, 45, 45));
  ASSERT_EQ(cells.size(), 9u);  // 3 x 3, the last row and column cut by the clip to 5 pixels
  EXPECT_EQ(cells[0].rect, wxRect(10, 20, 20, 20));
  EXPECT_EQ(cells[0].colour, wxColour(255, 255, 255));
  EXPECT_EQ(cells[1].colour, wxColour(215, 215, 215));
  EXPECT_EQ(cells[3].colour, wxColour(215, 215, 215)) << "row 1 starts with the other colour";
  EXPECT_EQ(cells[8].rect, wxRect(50, 60, 20, 20));
  EXPECT_EQ(checker.GetCells(wxRect(0, 0, 19, 0)).size(), 1u);
}

void PrintTo(const wxColour& c, std::ostream* os) {
  *os << c.GetAsString(wxC2S_CSS_SYNTAX).ToStdString();
}

namespace {
wxColour PixelOf(const wxBitmap& bmp, int x, int y) {
  const wxImage img = bmp.ConvertToImage();
  return wxColour(img.GetRed(x, y), img.GetGreen(x, y), img.GetBlue(x, y));
}
}  // namespace

TEST(OffscreenDC, DrawsInTargetCoordinatesAndCopiesOnDestruction) {
  KW_REQUIRE_DISPLAY();
  wxBitmap bmp(40, 30, 24);
  wxMemoryDC target(bmp);
  target.SetBackground(*wxBLACK_BRUSH);
  target.Clear();
  target.SetTextBackground(wxColour(0, 0, 255));
  target.SetClippingRegion(10, 5, 20, 20);
  {
    COffscreenDC dc(target);
    EXPECT_EQ(dc.GetArea(), wxRect(10, 5, 20, 20));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxRED_BRUSH);
    dc.DrawRectangle(12, 7, 4, 4);
    // Nothing reaches the target before the buffer goes.
    wxColour before;
    ASSERT_TRUE(target.GetPixel(13, 8, &before));
    EXPECT_EQ(before, wxColour(0, 0, 0));
  }
  target.DestroyClippingRegion();
  target.SelectObject(wxNullBitmap);
  EXPECT_EQ(PixelOf(bmp, 13, 8), wxColour(255, 0, 0));
  EXPECT_EQ(PixelOf(bmp, 25, 20), wxColour(0, 0, 255)) << "area starts with the background";
  EXPECT_EQ(PixelOf(bmp, 5, 5), wxColour(0, 0, 0)) << "outside the area";
}

TEST(OffscreenDC, DibMemDCUsesTheGivenAreaAndCheckerPaintsIt) {
  KW_REQUIRE_DISPLAY();
  wxBitmap bmp(50, 50, 24);
  wxMemoryDC target(bmp);
  target.SetBackground(*wxBLACK_BRUSH);
  target.Clear();
  const wxRect area(0, 0, 45, 45);
  {
    CDibMemDC dc(target, nullptr, &area);
    EXPECT_EQ(dc.GetBitmap().GetDepth(), 24);
    CCheckerBackground().Draw(dc, area);
  }
  target.SelectObject(wxNullBitmap);
  EXPECT_EQ(PixelOf(bmp, 5, 5), wxColour(255, 255, 255));
  EXPECT_EQ(PixelOf(bmp, 25, 5), wxColour(215, 215, 215));
  EXPECT_EQ(PixelOf(bmp, 42, 42), wxColour(255, 255, 255));
  EXPECT_EQ(PixelOf(bmp, 47, 47), wxColour(0, 0, 0)) << "the clip keeps the last cells cut";
}

// A buffer kept from paint to paint: a smaller area reuses it, clipped to the area, and what
// the last paint left in the rest of it never reaches the target.
TEST(OffscreenDC, KeptBufferIsReusedAndShowsOnlyTheNewArea) {
  KW_REQUIRE_DISPLAY();
  wxBitmap bmp(60, 50, 24);
  wxMemoryDC target(bmp);
  target.SetBackground(*wxBLACK_BRUSH);
  target.Clear();
  wxBitmap kept;
  auto paint = [&](const wxRect& area, const wxColour& background) {
    target.SetTextBackground(background);
    CDibMemDC dc(target, kept, nullptr, &area);
    wxRect clip;
    dc.GetClippingBox(clip);
    if (!clip.IsEmpty()) { EXPECT_EQ(clip, area); }
    // Drawing over everything: only the area may take it, wherever the buffer has room.
    dc.DestroyClippingRegion();
    dc.ClipToArea();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxRED_BRUSH);
    dc.DrawRectangle(area.x + 2, area.y + 2, 200, 4);
  };
  paint(wxRect(0, 0, 60, 50), *wxBLUE);
  ASSERT_EQ(kept.GetSize(), wxSize(60, 50));
  const wxObjectRefData* first = kept.GetRefData();
  paint(wxRect(30, 20, 20, 10), *wxGREEN);
  EXPECT_EQ(kept.GetRefData(), first) << "a smaller area makes no new buffer";
  // An area that does not fit grows the buffer to hold both.
  paint(wxRect(0, 0, 10, 55), *wxWHITE);
  EXPECT_EQ(kept.GetSize(), wxSize(60, 55));
  target.SelectObject(wxNullBitmap);

  EXPECT_EQ(PixelOf(bmp, 40, 28), wxColour(0, 255, 0)) << "the second area's background";
  EXPECT_EQ(PixelOf(bmp, 40, 23), wxColour(255, 0, 0)) << "the second area's bar";
  EXPECT_EQ(PixelOf(bmp, 52, 23), wxColour(0, 0, 255)) << "the second bar ends with its area";
  EXPECT_EQ(PixelOf(bmp, 40, 40), wxColour(0, 0, 255)) << "outside the second area";
  EXPECT_EQ(PixelOf(bmp, 5, 40), wxColour(255, 255, 255));
}

// The part the caller says it paints wholly is left as the last paint left it, and only that
// part: the rest of the area, and nothing outside the area, takes the background.
TEST(OffscreenDC, ACoveredPartIsNotFilled) {
  KW_REQUIRE_DISPLAY();
  struct Case {
    wxRect covered;
    wxPoint filled, left;  // a pixel that takes the background, one the last paint keeps
  };
  const wxRect area(0, 0, 60, 50);
  for (const Case& c : {Case{wxRect(10, 10, 30, 20), {5, 5}, {20, 20}},
                        Case{wxRect(-10, 30, 100, 40), {30, 25}, {30, 45}},
                        Case{wxRect(50, 0, 30, 50), {45, 10}, {55, 10}},
                        Case{wxRect(0, 0, 60, 50), {-1, -1}, {30, 25}},
                        Case{wxRect(70, 0, 10, 10), {59, 5}, {-1, -1}}}) {
    SCOPED_TRACE(testing::Message() << "covered " << c.covered.x << "," << c.covered.y << " "
                                    << c.covered.width << "x" << c.covered.height);
    wxBitmap bmp(area.width, area.height, 24);
    wxMemoryDC target(bmp);
    wxBitmap kept;
    target.SetTextBackground(*wxBLUE);
    { CDibMemDC first(target, kept, nullptr, &area); }
    target.SetTextBackground(*wxGREEN);
    { CDibMemDC second(target, kept, nullptr, &area, &c.covered); }
    target.SelectObject(wxNullBitmap);
    if (c.filled.x >= 0) {
      EXPECT_EQ(PixelOf(bmp, c.filled.x, c.filled.y), wxColour(0, 255, 0));
    }
    if (c.left.x >= 0) {
      EXPECT_EQ(PixelOf(bmp, c.left.x, c.left.y), wxColour(0, 0, 255));
    }
    // The edges of the covered part within the area: the bands meet it exactly.
    const wxRect hole = area.Intersect(c.covered);
    if (!hole.IsEmpty()) {
      if (hole.x > 0) {
        EXPECT_EQ(PixelOf(bmp, hole.x - 1, hole.y), wxColour(0, 255, 0));
      }
      EXPECT_EQ(PixelOf(bmp, hole.x, hole.y), wxColour(0, 0, 255));
      EXPECT_EQ(PixelOf(bmp, hole.GetRight(), hole.GetBottom()), wxColour(0, 0, 255));
      if (hole.GetBottom() + 1 < area.height) {
        EXPECT_EQ(PixelOf(bmp, hole.GetRight(), hole.GetBottom() + 1), wxColour(0, 255, 0));
      }
    }
  }
}
