// The design-time controls painted into a page bitmap, as the design view draws them: one
// object of each kind, checked at the pixels that show their colours and geometry. The
// picture is saved beside the build's screenshots for review.
#include <cstdlib>

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/image.h>

#include "objects/KivraComboBoxObject.h"
#include "objects/KivraEditFieldObject.h"
#include "objects/KivraListBoxObject.h"
#include "objects/KivraProgressObject.h"
#include "objects/KivraTreeObject.h"
#include "tests/common/GuiTest.h"

namespace {

void Place(CKivraBaseObject& obj, int left, int top, int right, int bottom) {
  obj.Left = left;
  obj.Top = top;
  obj.Right = right;
  obj.Bottom = bottom;
}

COLORREF Pixel(const wxImage& image, int x, int y) {
  return static_cast<COLORREF>(image.GetRed(x, y)) | (static_cast<COLORREF>(image.GetGreen(x, y)) << 8) |
         (static_cast<COLORREF>(image.GetBlue(x, y)) << 16);
}

// Pixels of the colour; with a tolerance, also the smoothed edges of text near it.
int CountColour(const wxImage& image, const wxRect& area, COLORREF colour, wxRect* bounds = nullptr,
                int tolerance = 0) {
  auto near = [&](COLORREF p) {
    for (int shift = 0; shift <= 16; shift += 8)
      if (std::abs(int((p >> shift) & 0xFF) - int((colour >> shift) & 0xFF)) > tolerance) return false;
    return true;
  };
  int n = 0;
  wxRect box;
  for (int y = area.y; y <= area.GetBottom(); ++y)
    for (int x = area.x; x <= area.GetRight(); ++x)
      if (near(Pixel(image, x, y))) {
        box = n++ ? box.Union(wxRect(x, y, 1, 1)) : wxRect(x, y, 1, 1);
      }
  if (bounds) *bounds = box;
  return n;
}

constexpr COLORREF kPage = 0xC8C8C8;
constexpr COLORREF kBorder = 0x646464;
constexpr COLORREF kShadow = 0xA0A0A0;
constexpr COLORREF kFace = 0xF0F0F0;

}  // namespace

TEST(DesignControlPaint, OnePageOfEveryControlKind) {
  KW_REQUIRE_DISPLAY();
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  wxBitmap page(520, 360, 24);
  wxMemoryDC dc(page);
  dc.SetBackground(wxBrush(ColorRefToColour(kPage)));
  dc.Clear();

  CKivraEditFieldObject input;
  Place(input, 10, 10, 210, 40);
  input.Text = "Input";
  input.TextColor = 0xFFFFFF;
  input.BackgroundColor = 0x0000FF;

  CKivraListBoxObject list;
  Place(list, 10, 60, 210, 200);
  list.TextColor = 0x800000;
  list.BackgroundColor = 0x00FFFF;
  for (const char* t : {"One", "Two", "Three"}) list.Items.push_back(std::make_unique<CListBoxItem>(t, ""));

  CKivraComboBoxObject combo;
  Place(combo, 230, 10, 430, 160);
  combo.BackgroundColor = 0xFFFF00;
  combo.Items.push_back(std::make_unique<CListBoxItem>("Alpha", "a"));

  CKivraTreeObject tree;
  Place(tree, 230, 60, 380, 210);
  tree.BackgroundColor = 0xF0E0D0;
  tree.TextColor = 0x004000;

  CKivraProgressObject blocks;
  Place(blocks, 10, 220, 160, 240);

  CKivraProgressObject gradient;
  Place(gradient, 200, 260, 350, 280);
  gradient.XPStyleBars = 1;
  gradient.Minimum = 0;
  gradient.Maximum = 0;  // equal ends: an empty bar, painted without dividing by zero

  CKivraProgressObject full;
  Place(full, 200, 300, 350, 320);
  full.XPStyleBars = 1;
  full.Maximum = 70000;  // 16 bits of it: position 35000 is clamped to 4464, a full bar

  CKivraProgressObject vertical;
  Place(vertical, 440, 180, 480, 340);
  vertical.Orientation = 1;
  vertical.Style = 1;
  vertical.BarColor = 0x00C000;
  vertical.ProgressText = "Loading";
  vertical.TextColor = 0xFF00FF;
  vertical.Font.Weight = 700;

  CKivraProgressObject hidden;
  Place(hidden, 10, 300, 160, 320);
  hidden.VisibleAtDesignTime = 0;

  for (CKivraBaseObject* obj : std::initializer_list<CKivraBaseObject*>{
           &input, &list, &combo, &tree, &blocks, &gradient, &full, &vertical, &hidden})
    obj->Draw(nullptr, &dc, 0, 0);
  dc.SelectObject(wxNullBitmap);
  const wxImage image = page.ConvertToImage();
  const wxString dir = wxString(KW_APP_DIR) + "/../screenshots";
  wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
  EXPECT_TRUE(image.SaveFile(dir + "/design_controls.png", wxBITMAP_TYPE_PNG));

  // Input: the flat border, the sunken edge, then the object's background; white text.
  EXPECT_EQ(Pixel(image, 10, 10), kBorder);
  EXPECT_EQ(Pixel(image, 11, 11), kShadow);
  EXPECT_EQ(Pixel(image, 200, 25), 0x0000FFu);
  EXPECT_GT(CountColour(image, wxRect(13, 13, 80, 24), 0xFFFFFF, nullptr, 60), 20);

  // List box: background below the three lines, the disabled scroll bar at the right edge,
  // and text in the object's colour although the control is disabled.
  EXPECT_EQ(Pixel(image, 100, 190), 0x00FFFFu);
  EXPECT_EQ(Pixel(image, 210 - 3 - 8, 130), 0xF8F8F8u);
  EXPECT_EQ(Pixel(image, 210 - 3 - 4, 70), kFace);  // beside the arrow
  wxRect textBox;
  EXPECT_GT(CountColour(image, wxRect(13, 63, 150, 100), 0x800000, &textBox, 60), 30);
  EXPECT_GT(textBox.height, 30);  // three lines, not one

  // Combo box: its own height, the field in the object's colour, the drop button.
  const int comboHeight = combo.Bottom - combo.Top;
  ASSERT_NE(combo.GetControlHwnd(), nullptr);
  EXPECT_EQ(comboHeight, CComboObjectWnd::NaturalHeight(combo.GetControlHwnd()->GetItemHeight(0)));
  EXPECT_LT(comboHeight, 150);
  EXPECT_EQ(Pixel(image, 380, 10 + comboHeight / 2), 0xFFFF00u);
  EXPECT_EQ(Pixel(image, 430 - 7, 14), kFace);
  EXPECT_EQ(Pixel(image, 300, 10 + comboHeight + 2), kPage);  // nothing below the window
  EXPECT_GT(CountColour(image, wxRect(233, 12, 100, comboHeight - 4), 0x000000, nullptr, 60), 10);

  // Tree: background, node texts in the object's colour.
  EXPECT_EQ(Pixel(image, 370, 200), 0xF0E0D0u);
  EXPECT_GT(CountColour(image, wxRect(233, 63, 140, 60), 0x004000, nullptr, 60), 30);

  // Blocks at half range: five 12-pixel blocks, 2 pixels apart, from 1 pixel inside.
  EXPECT_EQ(Pixel(image, 10, 220), kBorder);
  const int cx = 11, cy = 221;  // the client area's origin
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Pixel(image, cx + 1 + 14 * i, cy + 9), 0x2BD228u) << i;
    EXPECT_EQ(Pixel(image, cx + 12 + 14 * i, cy + 9), 0x2BD228u) << i;
    EXPECT_EQ(Pixel(image, cx + 13 + 14 * i, cy + 9), 0xFFFFFFu) << i;
  }
  EXPECT_EQ(Pixel(image, cx + 0, cy + 9), 0xFFFFFFu);
  EXPECT_EQ(Pixel(image, cx + 80, cy + 9), 0xFFFFFFu);

  // The empty range: all background.
  EXPECT_EQ(CountColour(image, wxRect(201, 261, 148, 18), 0xFFFFFF), 148 * 18);

  // Full gradient bar: strips of 7, 4 and 7 rows; every block a copy of the first.
  const int fx = 201, fy = 301;
  // Row 0 of a 7-row strip is painted last by band 18 of 256: white plus 18/255 of the way
  // to the bar colour.
  EXPECT_EQ(Pixel(image, fx + 3, fy + 0), 0xF0FCF0u);
  EXPECT_GT(image.GetRed(fx + 3, fy + 0), image.GetRed(fx + 3, fy + 6));
  for (int y = 7; y <= 10; ++y) EXPECT_EQ(Pixel(image, fx + 3, fy + y), 0x2BD228u) << y;
  EXPECT_GT(image.GetRed(fx + 3, fy + 17), image.GetRed(fx + 3, fy + 11));
  for (int y = 0; y < 18; ++y) EXPECT_EQ(Pixel(image, fx + 9 + 2, fy + y), Pixel(image, fx + 1 + 2, fy + y)) << y;
  EXPECT_EQ(Pixel(image, fx + 7, fy + 8), 0xFFFFFFu);  // the gap after block 0

  // Vertical smooth bar: half filled from the bottom, the text reading upwards.
  const int vx = 441, vy = 181, vw = 38, vh = 158;
  EXPECT_EQ(Pixel(image, vx + 2, vy + vh - 2), 0x00C000u);
  EXPECT_EQ(Pixel(image, vx + 2, vy + 2), 0xFFFFFFu);
  EXPECT_EQ(Pixel(image, vx + 2, vy + vh / 2 - 1), 0xFFFFFFu);
  EXPECT_EQ(Pixel(image, vx + 2, vy + vh / 2 + 1), 0x00C000u);
  wxRect rotated;
  EXPECT_GT(CountColour(image, wxRect(vx, vy, vw, vh), 0xFF00FF, &rotated, 60), 20);
  EXPECT_GT(rotated.height, rotated.width);
  EXPECT_NEAR(rotated.y + rotated.height / 2, vy + vh / 2, 4);

  // Hidden at design time: nothing painted.
  EXPECT_EQ(CountColour(image, wxRect(10, 300, 150, 20), kPage), 150 * 20);
}

TEST(DesignControlPaint, GradientBandsRunFromStartToEndColour) {
  KW_REQUIRE_DISPLAY();
  wxBitmap bitmap(256, 300, 24);
  {
    wxMemoryDC dc(bitmap);
    CProgressObjectWnd::FillGradientHorizontal(dc, wxRect(0, 0, 256, 10), 0x000000, 0xFFFFFF);
    CProgressObjectWnd::FillGradientVertical(dc, wxRect(0, 10, 20, 256), 0x0000FF, 0xFF0000);
    // A short extent leaves most bands empty but still ends at the end colour.
    CProgressObjectWnd::FillGradientHorizontal(dc, wxRect(0, 280, 7, 5), 0x000000, 0x00FF00);
  }
  const wxImage image = bitmap.ConvertToImage();
  for (int k : {0, 1, 100, 128, 254, 255}) EXPECT_EQ(image.GetRed(k, 5), k) << k;
  EXPECT_EQ(Pixel(image, 5, 10), 0x0000FFu);
  EXPECT_EQ(Pixel(image, 5, 10 + 255), 0xFF0000u);
  EXPECT_EQ(image.GetGreen(0, 282), 18);  // column 0 is painted last by band 18
  EXPECT_GT(image.GetGreen(6, 282), 200);
}

TEST(DesignControlPaint, ListWindowExtentFollowsOwnersHorizontalScrollbar) {
  KW_REQUIRE_DISPLAY();
  CKivraListBoxObject owner;
  CListBoxObjectListWnd wnd;
  wnd.Create(DCS_CHILD, 0, wxRect(0, 0, 100, 100), nullptr, 1);
  wnd.m_pOwner = &owner;
  wnd.SetHorizontalExtent(77);
  wnd.AddString("a rather long entry of the list");
  wnd.AddString("short");
  owner.HorizontalScrollbar = 0;
  wnd.UpdateHorizontalExtent();
  EXPECT_EQ(wnd.GetHorizontalExtent(), 77);  // unchanged
  owner.HorizontalScrollbar = 1;
  wnd.UpdateHorizontalExtent();
  EXPECT_GT(wnd.GetHorizontalExtent(), 100);
  CListBoxObjectListWnd empty;
  empty.Create(DCS_CHILD, 0, wxRect(0, 0, 100, 100), nullptr, 1);
  empty.m_pOwner = &owner;
  empty.SetHorizontalExtent(5);
  empty.UpdateHorizontalExtent();
  EXPECT_EQ(empty.GetHorizontalExtent(), 0);
}
