/*
 * Tests the slider from its arithmetic up to its behaviour under real input. The geometry tests
 * need no window: they map positions to thumb pixels and back, and lay out the tiled channel. The
 * look tests paint into bitmaps and compare pixels, and the fixture's tests drive a live control
 * with simulated mouse and keys.
 */
#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

#include "foundation/CustomSliderCtrl.h"
#include "foundation/RasterImage.h"
#include "tests/common/GuiTest.h"
#include "tests/common/OnScreen.h"

namespace {

TEST(SliderGeometry, ThumbFollowsPositionAndBack) {
  SliderGeometry g;
  g.clientWidth = 215;
  g.clientHeight = 24;
  g.thumbWidth = 11;
  g.minValue = 0;
  g.maxValue = 100;
  const wxRect channel = g.ChannelRect();
  EXPECT_EQ(channel, wxRect(9, 10, 197, 4));
  // The thumb travels 197 - 11 = 186 pixels for 100 steps, so its left edge runs from 9 to 195 and
  // position 50 lies at 9 + 93 = 102.
  EXPECT_EQ(g.ThumbRect(0).x, channel.x);
  EXPECT_EQ(g.ThumbRect(100).GetRight(), channel.GetRight());
  // With more pixels than steps each position has a pixel of its own, so the way back must be
  // exact.
  for (int pos : {0, 1, 37, 50, 99, 100}) EXPECT_EQ(g.PosFromThumbLeft(g.ThumbRect(pos).x), pos);
  // Pixels beyond either end of the channel are held to the range.
  EXPECT_EQ(g.PosFromThumbLeft(-50), 0);
  EXPECT_EQ(g.PosFromThumbLeft(5000), 100);
}

TEST(SliderGeometry, ImageChannelTilesAndNarrowClient) {
  // Channel from 10 to 110 with 16-pixel pieces: ends at 10 and 94, tiles from 26 every 16.
  const auto layout = LayoutSliderChannel(wxRect(10, 8, 100, 4), 120, 24, 16);
  ASSERT_TRUE(layout.drawn);
  // The pieces are centred in the client height: (24 - 16) / 2 = 4.
  EXPECT_EQ(layout.y, 4);
  EXPECT_EQ(layout.leftX, 10);
  EXPECT_EQ(layout.rightX, 94);
  EXPECT_EQ(layout.bandLeft, 26);
  EXPECT_EQ(layout.bandRight, 94);
  EXPECT_EQ(layout.tiles, (std::vector<int>{26, 42, 58, 74, 90}));  // the last one is cut
  // A width of 47 is one pixel short of three 16-pixel pieces, and nothing is drawn.
  EXPECT_FALSE(LayoutSliderChannel(wxRect(10, 8, 20, 4), 47, 24, 16).drawn);
}

// The first flag alone selects the pressed picture. The second selects the hot one, or the pressed
// one if the third is set too; the third has no effect by itself.
TEST(SliderGeometry, ThumbPictureChoice) {
  using S = CCustomSliderCtrl;
  EXPECT_EQ(S::ChooseThumb(true, false, false), S::kThumbPressed);
  EXPECT_EQ(S::ChooseThumb(false, true, true), S::kThumbPressed);
  EXPECT_EQ(S::ChooseThumb(false, true, false), S::kThumbHot);
  EXPECT_EQ(S::ChooseThumb(false, false, true), S::kThumbNormal);
}

// A square picture of one colour.
void FillSquare(CRasterImage& image, int side, uint8_t a, uint8_t b, uint8_t c) {
  ASSERT_EQ(KITERR_NONE, image.Allocate(side, side, 24));
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      // Rows are stepped by GetRowBytes because they may be longer than three bytes per pixel.
      uint8_t* p = image.GetPixels() + y * image.GetRowBytes() + x * 3;
      p[0] = a, p[1] = b, p[2] = c;
    }
}

// The look drawn at a point of a larger picture is the look drawn at the origin, moved there,
// and nothing is drawn around it: painted into another window's DC the slider stays in place.
TEST(SliderLook, DrawnAtAPointAsAtTheOrigin) {
  KW_REQUIRE_DISPLAY();
  CRasterImage left, middle, right, thumb;
  FillSquare(left, 12, 200, 0, 0);
  FillSquare(middle, 12, 0, 200, 0);
  FillSquare(right, 12, 0, 0, 200);
  FillSquare(thumb, 12, 250, 250, 0);
  SliderLook plain;
  plain.geometry.clientWidth = 150, plain.geometry.clientHeight = 20;
  plain.geometry.maxValue = 100;
  plain.pos = 40;
  plain.fill = wxColour(10, 90, 160);
  // Copied after the range, position and fill are set, so both looks differ only in what is
  // changed below.
  SliderLook skinned = plain;
  skinned.imageMode = true;
  skinned.geometry.thumbWidth = skinned.geometry.thumbLength = 12;
  skinned.channelLeft = &left, skinned.channelMiddle = &middle, skinned.channelRight = &right;
  // One picture serves all three thumb states, so the state cannot influence the comparison.
  skinned.thumbPictures[0] = skinned.thumbPictures[1] = skinned.thumbPictures[2] = &thumb;
  for (const SliderLook* look : {&plain, &skinned}) {
    auto draw = [look](const wxPoint& at) {
      wxBitmap bitmap(200, 60, 24);
      {
        // The inner scope ends the DC, which releases the bitmap before it is converted.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        DrawSliderLook(dc, at, *look);
      }
      return bitmap.ConvertToImage();
    };
    // Moved by (23, 31), the 150 x 20 look ends at x = 173 and y = 51, which leaves a white margin
    // on all four sides of the 200 x 60 bitmap.
    const wxImage origin = draw({0, 0}), moved = draw({23, 31});
    int differing = 0, outside = 0;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 200; ++x) {
        const bool inside = x >= 23 && x < 23 + 150 && y >= 31 && y < 31 + 20;
        const unsigned char* m = moved.GetData() + (y * 200 + x) * 3;
        if (!inside) {
          outside += m[0] != 255 || m[1] != 255 || m[2] != 255;
          continue;
        }
        const unsigned char* o = origin.GetData() + ((y - 31) * 200 + (x - 23)) * 3;
        differing += o[0] != m[0] || o[1] != m[1] || o[2] != m[2];
      }
    EXPECT_EQ(0, differing) << (look->imageMode ? "skinned" : "plain");
    EXPECT_EQ(0, outside) << (look->imageMode ? "skinned" : "plain");
  }
  // The skinned thumb stands where the geometry puts it.
  const wxRect t = skinned.geometry.ThumbRect(40);
  wxBitmap bitmap(150, 20, 24);
  {
    wxMemoryDC dc(bitmap);
    DrawSliderLook(dc, {0, 0}, skinned);
  }
  const wxImage image = bitmap.ConvertToImage();
  // Six pixels in is the middle of the 12-pixel thumb. Green 250 occurs only in the thumb picture,
  // as the channel's middle piece has 200, and it is the middle byte whichever end the pixel order
  // starts from.
  EXPECT_EQ(250, image.GetGreen(t.x + 6, t.y + 6));
}

class UiSlider : public ::testing::Test {
 protected:
  void SetUp() override {
    KW_REQUIRE_DISPLAY();
    frame = new wxFrame(nullptr, wxID_ANY, "slider", wxPoint(kwtest::UiWindowLeft(), 520), wxSize(300, 100));
    slider = new CCustomSliderCtrl(frame, wxID_ANY, 0, 0, 100, wxPoint(10, 10), wxSize(215, 24));
    ASSERT_TRUE(kwtest::ShowOnScreen(frame));
  }
  void TearDown() override {
    // The frame is still null if SetUp ended before creating it. Destroying it also destroys the
    // slider, its child.
    if (frame) frame->Destroy();
  }
  wxFrame* frame = nullptr;
  CCustomSliderCtrl* slider = nullptr;
  wxUIActionSimulator sim;
};

TEST_F(UiSlider, DragMovesTheValue) {
  int tracked = 0;
  slider->Bind(wxEVT_SCROLL_THUMBTRACK, [&](wxScrollEvent&) { ++tracked; });
  const wxRect thumb = slider->GetThumbRect();
  const wxRect channel = slider->GetChannelRect();
  sim.MouseMove(slider->ClientToScreen(thumb.GetPosition() + wxPoint(5, thumb.height / 2)));
  sim.MouseDown();
  // Input arrives through the event loop, so the drag must have begun before the mouse moves on.
  ASSERT_TRUE(kwtest::WaitFor([&] { return slider->IsDragging(); }));
  // Half of the thumb's travel to the right.
  const int travel = channel.width - thumb.width;
  // The thumb was gripped 5 pixels from its left edge. Keeping that offset moves the edge by
  // exactly half the travel, which gives 50 give or take one for rounding.
  sim.MouseMove(slider->ClientToScreen(wxPoint(thumb.x + 5 + travel / 2, thumb.height / 2 + thumb.y)));
  ASSERT_TRUE(kwtest::WaitFor([&] { return slider->GetValue() >= 49; }));
  sim.MouseUp();
  ASSERT_TRUE(kwtest::WaitFor([&] { return !slider->IsDragging(); }));
  EXPECT_NEAR(slider->GetValue(), 50, 1);
  EXPECT_GT(tracked, 0);
}

TEST_F(UiSlider, PressBesideTheThumbStepsAPageWithoutDragging) {
  slider->SetPageSize(10);
  const wxRect channel = slider->GetChannelRect();
  // The press is near the far right end while the thumb is at 0. A value of 10 therefore shows a
  // single page step, not a jump to the mouse.
  sim.MouseMove(slider->ClientToScreen(wxPoint(channel.GetRight() - 5, channel.y + 1)));
  sim.MouseClick();
  ASSERT_TRUE(kwtest::WaitFor([&] { return slider->GetValue() == 10; }));
  EXPECT_FALSE(slider->IsDragging());
  // Simulated keys go to the focused window, so the slider needs the focus first.
  ASSERT_TRUE(kwtest::FocusOnScreen(slider));
  sim.Char(WXK_END);
  ASSERT_TRUE(kwtest::WaitFor([&] { return slider->GetValue() == 100; }));
  sim.Char(WXK_LEFT);
  ASSERT_TRUE(kwtest::WaitFor([&] { return slider->GetValue() == 99; }));
}

}  // namespace
