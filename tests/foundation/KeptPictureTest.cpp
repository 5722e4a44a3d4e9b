// The picture kept of a painting from frame to frame: a copy must show exactly what painting
// would over any background, and a change of key or of the dc's state must paint anew.
#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/KeptPicture.h"
#include "tests/common/GuiTest.h"

namespace {

struct SCanvas {
  wxBitmap bmp{120, 90, 24};
  wxMemoryDC dc{bmp};
  explicit SCanvas(const wxColour& background) {
    dc.SetBackground(wxBrush(background));
    dc.Clear();
    // The state a page's objects find: the offscreen buffer's default pen and brush.
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
  }
  std::vector<unsigned char> Pixels() {
    dc.SelectObject(wxNullBitmap);
    const wxImage img = bmp.ConvertToImage();
    dc.SelectObject(bmp);
    return {img.GetData(), img.GetData() + size_t(img.GetWidth()) * img.GetHeight() * 3};
  }
};

// More pixels than a picture keeps blended one by one: a see-through fill is not kept.
const wxRect kArea(17, 11, 90, 66);

struct SPainting {
  const char* name;
  bool kept;
  std::function<void(wxDC&)> paint;
};

// Opaque, outlined with the inside left alone, smoothed at a few pixels, blended everywhere,
// reaching outside the rectangle, and text.
const SPainting kPaintings[] = {
    {"opaque box with a framed rectangle", true,
     [](wxDC& dc) {
       dc.SetPen(*wxTRANSPARENT_PEN);
       dc.SetBrush(wxBrush(wxColour(250, 240, 10)));
       dc.DrawRectangle(kArea);
       dc.SetPen(wxPen(wxColour(200, 0, 80), 1));
       dc.SetBrush(*wxTRANSPARENT_BRUSH);
       dc.DrawRectangle(wxRect(kArea.x + 5, kArea.y + 5, 30, 20));
     }},
    {"outline only", true,
     [](wxDC& dc) {
       dc.SetPen(*wxTRANSPARENT_PEN);
       dc.SetBrush(*wxBLACK_BRUSH);
       dc.DrawRectangle(kArea.x, kArea.y, kArea.width, 1);
       dc.DrawRectangle(kArea.x, kArea.GetBottom(), kArea.width, 1);
       dc.DrawRectangle(kArea.x, kArea.y, 1, kArea.height);
     }},
    {"opaque box with a smoothed diagonal in a corner", true,
     [](wxDC& dc) {
       dc.SetPen(*wxTRANSPARENT_PEN);
       dc.SetBrush(wxBrush(wxColour(30, 160, 60)));
       dc.DrawRectangle(kArea.x, kArea.y, kArea.width, kArea.height - 6);
       dc.SetPen(wxPen(wxColour(255, 255, 255), 1));
       dc.DrawLine(kArea.x, kArea.GetBottom() - 1, kArea.x + 7, kArea.GetBottom() - 4);
     }},
    {"see-through fill", false,
     [](wxDC& dc) {
       dc.SetPen(*wxTRANSPARENT_PEN);
       dc.SetBrush(wxBrush(wxColour(200, 0, 0, 128)));
       dc.DrawRectangle(kArea);
     }},
    {"painting past its rectangle", false,
     [](wxDC& dc) {
       dc.SetPen(*wxTRANSPARENT_PEN);
       dc.SetBrush(*wxRED_BRUSH);
       dc.DrawRectangle(kArea.x - 3, kArea.y, kArea.width, kArea.height);
     }},
    {"text over the page, its smoothed edges painted again", true,
     [](wxDC& dc) {
       dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
       dc.SetTextForeground(wxColour(90, 20, 140));
       dc.SetFont(wxFontInfo(wxSize(0, 40)));
       dc.DrawText("Wg", kArea.x, kArea.y);
       dc.SetFont(wxNullFont);
     }},
};

}  // namespace

TEST(KeptPicture, CopiesShowWhatPaintingShowsOverAnyBackground) {
  KW_REQUIRE_DISPLAY();
  const wxColour backgrounds[] = {wxColour(255, 255, 255), wxColour(40, 90, 200),
                                  wxColour(7, 250, 128)};
  for (const SPainting& p : kPaintings) {
    CKeptPicture kept;
    // The first draw paints, the second makes the picture, the later ones copy it over other
    // backgrounds.
    bool first = true;
    for (const wxColour& bg : backgrounds) {
      SCanvas direct(bg), copied(bg);
      p.paint(direct.dc);
      kept.Draw(copied.dc, kArea, "k", p.paint);
      EXPECT_EQ(copied.Pixels(), direct.Pixels()) << p.name << " over " << bg.GetAsString();
      EXPECT_EQ(kept.IsKept(), p.kept && !first) << p.name;
      first = false;
    }
    // Clipped to a part, as a partly visible object is.
    SCanvas direct(backgrounds[1]), copied(backgrounds[1]);
    const wxRect part(kArea.x + 3, kArea.y + 40, 50, 20);
    direct.dc.SetClippingRegion(part);
    copied.dc.SetClippingRegion(part);
    p.paint(direct.dc);
    kept.Draw(copied.dc, kArea, "k", p.paint);
    direct.dc.DestroyClippingRegion();
    copied.dc.DestroyClippingRegion();
    EXPECT_EQ(copied.Pixels(), direct.Pixels()) << p.name << " clipped";
  }
}

TEST(KeptPicture, PaintsAgainWhenKeyOrDcStateChange) {
  KW_REQUIRE_DISPLAY();
  int paints = 0;
  // Fills with the colour of the dc's pen, so that the pen decides the pixels, and with no
  // smoothed pixel, which would be painted again after each copy.
  auto paint = [&](wxDC& dc) {
    ++paints;
    const wxPen pen = dc.GetPen();
    dc.SetBrush(wxBrush(pen.GetColour()));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(kArea);
    dc.SetPen(pen);
  };
  CKeptPicture kept;
  SCanvas canvas(*wxWHITE);
  kept.Draw(canvas.dc, kArea, "a", paint);
  EXPECT_EQ(paints, 1) << "a first draw paints once, directly";
  EXPECT_FALSE(kept.IsKept());
  kept.Draw(canvas.dc, kArea, "a", paint);
  ASSERT_TRUE(kept.IsKept());
  const int made = paints;
  kept.Draw(canvas.dc, kArea, "a", paint);
  EXPECT_EQ(paints, made) << "the same key copies";

  struct Change {
    const char* name;
    std::function<void()> apply;
    std::string key;
  };
  const Change changes[] = {
      {"key", [] {}, "b"},
      {"pen", [&] { canvas.dc.SetPen(wxPen(wxColour(255, 0, 0), 1)); }, "b"},
      {"text colour", [&] { canvas.dc.SetTextForeground(wxColour(1, 2, 3)); }, "b"},
      {"font", [&] { canvas.dc.SetFont(wxFontInfo(wxSize(0, 19))); }, "b"},
  };
  for (const Change& c : changes) {
    c.apply();
    const int before = paints;
    kept.Draw(canvas.dc, kArea, c.key, paint);
    EXPECT_GT(paints, before) << c.name;
    kept.Draw(canvas.dc, kArea, c.key, paint);
    EXPECT_TRUE(kept.IsKept()) << c.name;
    const int after = paints;
    kept.Draw(canvas.dc, kArea, c.key, paint);
    EXPECT_EQ(paints, after) << c.name << " is kept again";
  }
  // Moved at each draw, as in a drag: each place is painted once, with no picture made.
  for (int step = 1; step <= 3; ++step) {
    const int before = paints;
    kept.Draw(canvas.dc, wxRect(kArea.x + step, kArea.y, kArea.width, kArea.height), "b", paint);
    EXPECT_EQ(paints, before + 1) << "step " << step;
    EXPECT_FALSE(kept.IsKept());
  }
  kept.Clear();
  EXPECT_FALSE(kept.IsKept());
}

TEST(KeptPicture, ScaledDcIsPaintedEveryTime) {
  KW_REQUIRE_DISPLAY();
  int paints = 0;
  auto paint = [&](wxDC& dc) {
    ++paints;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(kArea);
  };
  SCanvas canvas(*wxWHITE);
  canvas.dc.SetUserScale(0.5, 0.5);
  CKeptPicture kept;
  for (int i = 0; i < 3; ++i) kept.Draw(canvas.dc, kArea, "s", paint);
  EXPECT_EQ(paints, 3);
  EXPECT_FALSE(kept.IsKept());
}
