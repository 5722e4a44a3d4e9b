// Rectangle fills and clips drawn straight to the DC's cairo context: every pixel must be the
// DC's own, drawn one shape and one clip at a time.
#include <cstring>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "foundation/DirectDraw.h"
#include "tests/common/GuiTest.h"

namespace {

struct SFill {
  wxRect r;
  wxColour c;
};

// The bitmap is declared before the DC, so it exists when the DC selects it and outlives the DC.
// Clearing to a blue that no fill uses makes a missed, shifted or twice-blended pixel differ from
// its neighbours.
struct SCanvas {
  wxBitmap bmp{120, 90, 24};
  wxMemoryDC dc{bmp};
  SCanvas() {
    dc.SetBackground(wxBrush(wxColour(40, 90, 200)));
    dc.Clear();
  }
  // The bitmap is taken out of the DC while it is converted, then selected again so that the
  // canvas can still be drawn on. The bytes are copied out because the image ends with this call:
  // 120 * 90 * 3 = 32400 of them.
  std::vector<unsigned char> Pixels() {
    dc.SelectObject(wxNullBitmap);
    const wxImage img = bmp.ConvertToImage();
    dc.SelectObject(bmp);
    return {img.GetData(), img.GetData() + size_t(img.GetWidth()) * img.GetHeight() * 3};
  }
};

void DrawApart(wxDC& dc, const std::vector<SFill>& fills) {
  dc.SetPen(*wxTRANSPARENT_PEN);
  for (const SFill& f : fills) {
    // Empty and negative sizes are left out here, which sets the result that CRectFills must match
    // for them.
    if (f.r.width <= 0 || f.r.height <= 0) continue;
    dc.SetBrush(wxBrush(f.c));
    dc.DrawRectangle(f.r);
  }
}

}  // namespace

TEST(DirectDraw, RectFillsArePaintedAsEachRectangleApart) {
  KW_REQUIRE_DISPLAY();
  const wxColour red(200, 20, 20), green(0, 160, 0), glass(255, 255, 255, 100);
  struct Case {
    const char* name;
    std::vector<SFill> fills;
  };
  const Case cases[] = {
      {"one-pixel edges meeting at corners", {{{5, 5, 50, 1}, red}, {{5, 5, 1, 30}, red},
                                              {{54, 5, 1, 30}, red}, {{5, 34, 50, 1}, red}}},
      {"later colours cover earlier ones in order",
       {{{10, 10, 40, 40}, red}, {{20, 20, 40, 40}, green}, {{15, 15, 10, 10}, red}}},
      {"a see-through colour blends once per rectangle",
       {{{10, 10, 40, 40}, glass}, {{30, 30, 40, 40}, glass}}},
      {"empty rectangles are left out", {{{10, 10, 0, 40}, red}, {{10, 10, 40, -3}, green}}},
  };
  // The second origin moves the clip below from logical (12, 8) to device (5, 19), so a fill that
  // ignored the origin would land elsewhere.
  const wxPoint origins[] = {{0, 0}, {-7, 11}};
  for (const Case& k : cases) {
    for (const wxPoint& origin : origins) {
      SCanvas ours, apart;
      for (SCanvas* c : {&ours, &apart}) {
        c->dc.SetDeviceOrigin(origin.x, origin.y);
        c->dc.SetClippingRegion(wxRect(12, 8, 80, 60));
      }
      const wxPen pen(wxColour(1, 2, 3), 3);
      const wxBrush brush(wxColour(4, 5, 6));
      // Pen and brush get colours that no fill uses; the checks after the fills can then tell
      // whether CRectFills left the DC's own ones in place.
      ours.dc.SetPen(pen);
      ours.dc.SetBrush(brush);
      {
        // The block ends the life of the fills object before the pixels are read.
        CRectFills fills(ours.dc);
        for (const SFill& f : k.fills) fills.Fill(f.r.x, f.r.y, f.r.width, f.r.height, f.c);
      }
      DrawApart(apart.dc, k.fills);
      EXPECT_TRUE(ours.Pixels() == apart.Pixels()) << k.name << " at " << origin.x;
      EXPECT_EQ(ours.dc.GetPen().GetColour(), pen.GetColour()) << k.name;
      EXPECT_EQ(ours.dc.GetBrush().GetColour(), brush.GetColour()) << k.name;
    }
  }
}

TEST(DirectDraw, ClipScopesNestAndGiveTheDcsClipBack) {
  KW_REQUIRE_DISPLAY();
  SCanvas ours, theirs;
  for (SCanvas* c : {&ours, &theirs}) {
    c->dc.SetDeviceOrigin(5, -3);
    c->dc.SetClippingRegion(wxRect(0, 0, 100, 70));
  }
  // The dc's own box is its region within its area.
  wxRect own, box;
  ours.dc.GetClippingBox(own);
  {
    CClipScope outer(ours.dc, wxRect(10, 1, 60, 50));
    ASSERT_TRUE(GetDrawingClipBox(ours.dc, box));
    EXPECT_EQ(box, own * wxRect(10, 1, 60, 50));
    {
      CClipScope inner(ours.dc, wxRect(40, 0, 80, 30));
      ASSERT_TRUE(GetDrawingClipBox(ours.dc, box));
      // The two scopes intersect: x 40 to 70 and y 1 to 30 are common to both, hence 30 by 29.
      EXPECT_EQ(box, own * wxRect(40, 1, 30, 29));
      CRectFills(ours.dc).Fill(0, 0, 120, 90, *wxRED);
    }
    CRectFills(ours.dc).Fill(0, 40, 120, 10, *wxGREEN);
  }
  // Back outside the scopes only the dc's own clip holds.
  ASSERT_TRUE(GetDrawingClipBox(ours.dc, box));
  EXPECT_EQ(box, own);
  // This rectangle lies wholly outside the outer scope, so a clip left behind would paint nothing.
  // The DC's own clip cuts it to x 90 to 99 and y 60 to 69.
  CRectFills(ours.dc).Fill(90, 60, 30, 30, *wxBLACK);
  {
    wxDCClipper outer(theirs.dc, wxRect(10, 1, 60, 50));
    {
      wxDCClipper inner(theirs.dc, wxRect(40, 0, 80, 30));
      DrawApart(theirs.dc, {{{0, 0, 120, 90}, *wxRED}});
    }
    DrawApart(theirs.dc, {{{0, 40, 120, 10}, *wxGREEN}});
  }
  DrawApart(theirs.dc, {{{90, 60, 30, 30}, *wxBLACK}});
  EXPECT_TRUE(ours.Pixels() == theirs.Pixels());
}
