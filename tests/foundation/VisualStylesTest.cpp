/*
 * Exercises CVisualStyles in two modes. Built with false, it hands out a null theme and its
 * drawing and closing calls report E_FAIL. Built by default, it opens a theme for a frame, draws a
 * push button into a bitmap in memory and checks the pixels. The handle from OpenThemeData goes
 * into each drawing call and is accepted by CloseThemeData once.
 */
#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include "foundation/VisualStyles.h"
#include "tests/common/GuiTest.h"

TEST(VisualStyles, WithoutThemingEveryCallFallsBack) {
  CVisualStyles styles(false);
  EXPECT_FALSE(styles.IsAppThemed());
  EXPECT_FALSE(styles.IsThemeActive());
  CVisualStyles::HTHEME theme = styles.OpenThemeData(nullptr, "BUTTON");
  EXPECT_EQ(theme, nullptr);
  CVisualStyles::Rect r{0, 0, 10, 10};
  EXPECT_EQ(styles.DrawThemeBackground(theme, nullptr, nullptr, 1, 1, r, nullptr),
            CVisualStyles::E_FAIL);
  EXPECT_EQ(styles.DrawThemeText(theme, nullptr, 1, 1, "OK", -1, 0, 0, r), CVisualStyles::E_FAIL);
  EXPECT_EQ(styles.CloseThemeData(theme), CVisualStyles::E_FAIL);
}

TEST(VisualStyles, ThemedButtonPaintsWithoutParentBackground) {
  KW_REQUIRE_DISPLAY();
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "styles");
  // The pixel loop below looks for exactly 255, 0, 255, so the two must change together.
  frame->SetBackgroundColour(wxColour(255, 0, 255));
  CVisualStyles styles;
  ASSERT_TRUE(styles.IsThemeActive());
  EXPECT_EQ(styles.OpenThemeData(frame, "SCROLLBAR"), nullptr);
  CVisualStyles::HTHEME theme = styles.OpenThemeData(frame, "Window;BUTTON");
  ASSERT_NE(theme, nullptr);

  auto paint = [&](wxWindow* parent) {
    wxBitmap bmp(60, 30, 24);
    wxMemoryDC dc(bmp);
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    EXPECT_EQ(styles.DrawThemeBackground(theme, parent, &dc, CVisualStyles::BP_PUSHBUTTON,
                                         CVisualStyles::PBS_NORMAL, {0, 0, 60, 30}, nullptr),
              CVisualStyles::S_OK);
    // wxWidgets wants the bitmap out of the DC before its pixels are converted.
    dc.SelectObject(wxNullBitmap);
    return bmp.ConvertToImage();
  };
  // Without a parent nothing of the parent's background shows.
  const wxImage without = paint(nullptr);
  paint(frame);
  bool magentaWithout = false, painted = false;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 60; ++x) {
      magentaWithout |= without.GetRed(x, y) == 255 && without.GetGreen(x, y) == 0 && without.GetBlue(x, y) == 255;
      // The bitmap was cleared to black, so red or green above zero proves that something was
      // drawn.
      painted |= without.GetRed(x, y) != 0 || without.GetGreen(x, y) != 0;
    }
  EXPECT_TRUE(painted);
  EXPECT_FALSE(magentaWithout);
  EXPECT_EQ(styles.CloseThemeData(theme), CVisualStyles::S_OK);
  EXPECT_EQ(styles.CloseThemeData(theme), CVisualStyles::E_FAIL);
  frame->Destroy();
}
