// Geometry of the progress object's design-time bar: blocks, smooth bars, end blocks,
// gradient strips and the range the object hands the control.
#include <gtest/gtest.h>

#include "objects/KivraProgressObject.h"
#include "objects/ProgressWindow.h"
#include "tests/common/GuiTest.h"
#include "tests/objects/DrawTestSupport.h"

namespace {

// No style bit set means a horizontal bar of separate blocks. Smooth and vertical are independent
// bits and can be combined.
constexpr uint32_t kBlocks = 0;
constexpr uint32_t kSmooth = DCS_PBS_SMOOTH;
constexpr uint32_t kVertical = DCS_PBS_VERTICAL;

std::vector<int> Lefts(const SProgressLayout& l) {
  std::vector<int> v;
  for (const wxRect& r : l.bars) v.push_back(r.x);
  return v;
}

}  // namespace

// The arguments are width, height, style, position, lower end, upper end and gradient. Half of 148
// is 74, and blocks stand 14 apart from x 1, so 74 / 14 gives 5 whole blocks of 12 with gaps of 2.
TEST(ProgressLayout, HorizontalBlocksAtHalfRange) {
  const SProgressLayout l = CProgressObjectWnd::ComputeLayout(148, 18, kBlocks, 50, 0, 100, false);
  EXPECT_EQ(Lefts(l), (std::vector<int>{1, 15, 29, 43, 57}));
  for (const wxRect& r : l.bars) {
    EXPECT_EQ(r.width, 12);
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(r.height, 18);
  }
  EXPECT_FALSE(l.hasEndBlock);
  // For blocks the background covers the whole area, since it shows in the gaps between them.
  EXPECT_EQ(l.background, wxRect(0, 0, 148, 18));
}

// At the full range 148 / 14 gives 10 blocks ending at 139. The rest is too narrow for another
// one, so a shorter end block fills it from 141 to 147.
TEST(ProgressLayout, FullRangeAddsEndBlockOnlyAtExactlyOne) {
  const SProgressLayout full = CProgressObjectWnd::ComputeLayout(148, 18, kBlocks, 100, 0, 100, false);
  ASSERT_EQ(full.bars.size(), 10u);
  EXPECT_EQ(full.bars.back().x, 127);
  EXPECT_EQ(full.bars.back().x + full.bars.back().width, 139);
  ASSERT_TRUE(full.hasEndBlock);
  EXPECT_EQ(full.endBlock.x, 141);
  EXPECT_EQ(full.endBlock.x + full.endBlock.width, 147);

  const SProgressLayout almost = CProgressObjectWnd::ComputeLayout(148, 18, kBlocks, 999, 0, 1000, false);
  // 0.999 x 148 is about 147.9, still 10 blocks, but the end block stays away until the position
  // reaches the upper end.
  EXPECT_EQ(almost.bars.size(), 10u);
  EXPECT_FALSE(almost.hasEndBlock);
}

// The horizontal layout turned so that block 0 is at the bottom, with one free row below it. The
// list runs upwards, so y falls as the index rises.
TEST(ProgressLayout, VerticalBlocksGrowUpFromTheBottom) {
  const SProgressLayout l = CProgressObjectWnd::ComputeLayout(18, 148, kVertical, 100, 0, 100, false);
  ASSERT_EQ(l.bars.size(), 10u);
  // Block i spans rows b - 12 to b (exclusive) with b = 147 - 14 i.
  EXPECT_EQ(l.bars[0], wxRect(0, 135, 18, 12));
  EXPECT_EQ(l.bars[1], wxRect(0, 121, 18, 12));
  EXPECT_EQ(l.bars[9].y, 147 - 9 * 14 - 12);
  ASSERT_TRUE(l.hasEndBlock);
  EXPECT_EQ(l.endBlock.y, 1);
  // The topmost block starts at 147 - 126 - 12 = 9, and the end block fills rows 1 to 6, leaving
  // the usual gap of 2.
  EXPECT_EQ(l.endBlock.GetBottom() + 1, l.bars[9].y - 2);
}

TEST(ProgressLayout, SmoothBarsTruncateTheFilledPart) {
  const SProgressLayout half = CProgressObjectWnd::ComputeLayout(20, 100, kSmooth | kVertical, 50, 0, 100, false);
  ASSERT_EQ(half.bars.size(), 1u);
  EXPECT_EQ(half.bars[0], wxRect(0, 50, 20, 50));
  // Unlike blocks, a smooth bar has no gaps, so the background is only the unfilled part, here the
  // upper 50 rows.
  EXPECT_EQ(half.background, wxRect(0, 0, 20, 50));

  // 0.3 x 100 is 29.999... in floating point: 29 rows.
  const SProgressLayout third = CProgressObjectWnd::ComputeLayout(20, 100, kSmooth | kVertical, 3, 0, 10, false);
  ASSERT_EQ(third.bars.size(), 1u);
  EXPECT_EQ(third.bars[0].height, 29);

  const SProgressLayout horizontal = CProgressObjectWnd::ComputeLayout(148, 18, kSmooth, 25, 0, 100, false);
  ASSERT_EQ(horizontal.bars.size(), 1u);
  // 25 % of 148 is 37; the background takes over at 37 with the remaining 111, so the two meet
  // without overlap.
  EXPECT_EQ(horizontal.bars[0], wxRect(0, 0, 37, 18));
  EXPECT_EQ(horizontal.background, wxRect(37, 0, 111, 18));
}

TEST(ProgressLayout, EmptyOrDegenerateRangesPaintAnEmptyBar) {
  struct Case {
    uint32_t style;
    int pos, lower, upper;
  } cases[] = {
      {kBlocks, 0, 0, 100},     // at the lower end
      {kBlocks, 7, 7, 7},       // both ends equal: no division by zero
      {kSmooth, 7, 7, 7},
      {kVertical, 0, 0, 0},
      {kBlocks, 5, 10, 100},    // below the range
  };
  for (const Case& c : cases) {
    // A position under the lower end would give a negative fraction, such as (5 - 10) / 90, and
    // equal ends a division by zero. Both come out as exactly 0, hence the plain comparison of the
    // fraction below.
    const SProgressLayout l = CProgressObjectWnd::ComputeLayout(148, 18, c.style, c.pos, c.lower, c.upper, false);
    EXPECT_TRUE(l.bars.empty()) << c.style << " " << c.pos << " " << c.lower << " " << c.upper;
    EXPECT_FALSE(l.hasEndBlock);
    EXPECT_EQ(l.fraction, 0.0);
  }
  // A zero-sized client area has nothing to paint.
  EXPECT_TRUE(CProgressObjectWnd::ComputeLayout(0, 0, kBlocks, 100, 0, 100, false).bars.empty());
}

TEST(ProgressLayout, GradientBlocksAndStrips) {
  const SProgressLayout l = CProgressObjectWnd::ComputeLayout(148, 18, kBlocks, 50, 0, 100, true);
  // Gradient blocks are 6 wide, 8 apart: 74 / 8 = 9 blocks.
  ASSERT_EQ(l.bars.size(), 9u);
  // The gradient's narrower spacing moves the second block to 1 + 8 = 9.
  EXPECT_EQ(l.bars[1].x, 9);
  EXPECT_EQ(l.bars[1].width, 6);

  // The thickness is split into two gradient strips around a solid middle: 7 + 4 + 7 = 18. An end
  // block has no middle and splits into 9 + 9.
  const SGradientStrips bar = GradientStrips(18);
  EXPECT_EQ(bar.first, 7);
  EXPECT_EQ(bar.middle, 4);
  EXPECT_EQ(bar.last, 7);
  const SGradientStrips end = GradientStrips(18, true);
  EXPECT_EQ(end.first, 9);
  EXPECT_EQ(end.middle, 0);
  EXPECT_EQ(end.last, 9);
  // Too thin for gradients: one solid strip, never a negative size.
  const SGradientStrips thin = GradientStrips(3);
  EXPECT_EQ(thin.first, 0);
  EXPECT_EQ(thin.middle, 3);
}

// Drawing without a window or device context still creates the control, which lets the tests of
// this group inspect it without a canvas.
TEST(ProgressObjectDraw, NewObjectShowsFiveBlocksInsideItsBorder) {
  CKivraProgressObject obj;
  obj.Draw(nullptr, nullptr, 0, 0);
  CProgressObjectWnd* wnd = obj.GetControlHwnd();
  ASSERT_NE(wnd, nullptr);
  EXPECT_EQ(wnd->GetWindowRect(), wxRect(0, 0, 150, 20));
  // The border takes one pixel on each side of the 150 by 20 window, which gives the 148 by 18
  // used by the layout tests.
  EXPECT_EQ(wnd->GetClientRect(), wxRect(0, 0, 148, 18));
  EXPECT_EQ(wnd->GetPos(), 50);
  EXPECT_EQ(wnd->GetDlgCtrlID(), 6178);
  EXPECT_FALSE(wnd->IsWindowEnabled());
  EXPECT_TRUE(wnd->IsWindowVisible());
  // This overload takes range, position and style from the control itself; the result matches the
  // half-range layout tested above.
  EXPECT_EQ(Lefts(wnd->ComputeLayout(148, 18)), (std::vector<int>{1, 15, 29, 43, 57}));
}

// The object shows a position of half its Maximum, moved into the range the control accepted. For
// 0 to 70000 the upper end wraps to 70000 - 65536 = 4464, and the half, 35000, is then limited to
// 4464.
TEST(ProgressObjectDraw, RangeAndPositionFollowTheObject) {
  struct Case {
    int32_t minimum, maximum;
    int lower, upper, pos;
  } cases[] = {
      {0, 100, 0, 100, 50},
      {60, 100, 60, 100, 60},        // half of Maximum lies below the range: empty bar
      {0, 70000, 0, 4464, 4464},     // the control holds 16 bits
      {0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    CKivraProgressObject obj;
    obj.Minimum = c.minimum;
    obj.Maximum = c.maximum;
    obj.Draw(nullptr, nullptr, 0, 0);
    ASSERT_NE(obj.GetControlHwnd(), nullptr);
    // Starting values that no case expects, so a range that was not filled in is noticed.
    int lower = -1, upper = -1;
    obj.GetControlHwnd()->GetRange(lower, upper);
    EXPECT_EQ(lower, c.lower) << c.maximum;
    EXPECT_EQ(upper, c.upper) << c.maximum;
    EXPECT_EQ(obj.GetControlHwnd()->GetPos(), c.pos) << c.maximum;
  }
  CKivraProgressObject empty;
  empty.Minimum = 60;
  empty.Draw(nullptr, nullptr, 0, 0);
  // The position is raised to the lower end of 60, which is a fraction of 0, so not a single block
  // is shown.
  EXPECT_TRUE(empty.GetControlHwnd()->ComputeLayout(148, 18).bars.empty());
}

TEST(ProgressObjectDraw, StylesMovesAndHiding) {
  CKivraProgressObject obj;
  obj.Orientation = 1;
  obj.Style = 1;
  obj.Draw(nullptr, nullptr, 0, 0);
  CProgressObjectWnd* wnd = obj.GetControlHwnd();
  ASSERT_NE(wnd, nullptr);
  // Orientation 1 and Style 1 must both arrive as style bits; masking ignores the control's other
  // styles.
  EXPECT_EQ(wnd->GetStyle() & (DCS_PBS_SMOOTH | DCS_PBS_VERTICAL), DCS_PBS_SMOOTH | DCS_PBS_VERTICAL);

  // Both edges move together, so the size stays the same and only the position changes.
  obj.Left += 30;
  obj.Right += 30;
  obj.Draw(nullptr, nullptr, 0, 0);
  EXPECT_EQ(obj.GetControlHwnd(), wnd);  // moved, not recreated
  EXPECT_EQ(wnd->GetWindowRect().x, 30);

  obj.VisibleAtDesignTime = 0;
  obj.Draw(nullptr, nullptr, 0, 0);
  // Hiding takes the control away, so the earlier pointer must not be used after this draw.
  EXPECT_EQ(obj.GetControlHwnd(), nullptr);
}

namespace {

// The box of the text's dark pixels on a progress window painted white but for its text.
wxRect TextInk(const std::string& text, uint32_t style, const wxSize& size) {
  CProgressObjectWnd wnd;
  wnd.Create(DCS_VISIBLE | style, 0, wxRect(wxPoint(0, 0), size), nullptr, 1);
  // Bar and background are both white, so the fill cannot count as dark and only the text's own
  // pixels are found.
  wnd.m_clrBar = wnd.m_clrBackground = 0xFFFFFF;
  wnd.m_clrText = 0;
  wnd.m_strText = text;
  wnd.m_font = wxFont(wxFontInfo(12).Bold().FaceName("DejaVu Sans"));
  kwtest::CCanvas canvas(size.x, size.y);
  wnd.Paint(canvas.DC(), wxPoint(0, 0));
  const wxImage image = canvas.Image();
  // Grows pixel by pixel to enclose the dark ones. It stays empty when no text was drawn, which
  // callers have to check before using its position.
  wxRect ink;
  for (int y = 0; y < size.y; ++y)
    for (int x = 0; x < size.x; ++x)
      if (kwtest::CCanvas::DarkPixels(image, wxRect(x, y, 1, 1)))
        ink = ink.IsEmpty() ? wxRect(x, y, 1, 1) : ink.Union(wxRect(x, y, 1, 1));
  return ink;
}

}  // namespace

TEST(ProgressText, DrawnCentredWithTheTextRulesOfTheBar) {
  KW_REQUIRE_DISPLAY();
  const wxSize bar(148, 30);
  const wxRect plain = TextInk("WW", kSmooth, bar);
  ASSERT_FALSE(plain.IsEmpty());
  // Centred both ways.
  EXPECT_NEAR(plain.x + plain.width / 2, bar.x / 2, 2);
  // The tolerance allows for whole-pixel halves and for ink that does not fill the font's line
  // evenly.
  EXPECT_NEAR(plain.y + plain.height / 2, bar.y / 2, 3);
  // "&" is a prefix character and is not drawn; "&&" is one ampersand.
  const wxRect prefixed = TextInk("W&W", kSmooth, bar);
  EXPECT_NEAR(prefixed.width, plain.width, 2);
  // The second "&" makes one visible character, so the text must be clearly wider than the plain
  // "WW".
  EXPECT_GT(TextInk("W&&W", kSmooth, bar).width, plain.width + 4);

  // A vertical bar reads upwards, centred in the bar.
  const wxSize column(30, 148);
  const wxRect up = TextInk("WWW", kSmooth | kVertical, column);
  ASSERT_FALSE(up.IsEmpty());
  // Three letters written across would be wider than high; the opposite shows that the text was
  // turned.
  EXPECT_GT(up.height, up.width);
  EXPECT_NEAR(up.y + up.height / 2, column.y / 2, 3);
  EXPECT_NEAR(up.x + up.width / 2, column.x / 2, 3);
}
