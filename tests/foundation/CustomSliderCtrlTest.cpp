#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/uiaction.h>

#include "foundation/CustomSliderCtrl.h"
#include "tests/common/GuiTest.h"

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
  EXPECT_EQ(g.ThumbRect(0).x, channel.x);
  EXPECT_EQ(g.ThumbRect(100).GetRight(), channel.GetRight());
  for (int pos : {0, 1, 37, 50, 99, 100}) EXPECT_EQ(g.PosFromThumbLeft(g.ThumbRect(pos).x), pos);
  EXPECT_EQ(g.PosFromThumbLeft(-50), 0);
  EXPECT_EQ(g.PosFromThumbLeft(5000), 100);
}

TEST(SliderGeometry, ImageChannelTilesAndNarrowClient) {
  // Channel from 10 to 110 with 16-pixel pieces: ends at 10 and 94, tiles from 26 every 16.
  const auto layout = LayoutSliderChannel(wxRect(10, 8, 100, 4), 120, 24, 16);
  ASSERT_TRUE(layout.drawn);
  EXPECT_EQ(layout.y, 4);
  EXPECT_EQ(layout.leftX, 10);
  EXPECT_EQ(layout.rightX, 94);
  EXPECT_EQ(layout.bandLeft, 26);
  EXPECT_EQ(layout.bandRight, 94);
  EXPECT_EQ(layout.tiles, (std::vector<int>{26, 42, 58, 74, 90}));  // the last one is cut
  EXPECT_FALSE(LayoutSliderChannel(wxRect(10, 8, 20, 4), 47, 24, 16).drawn);
}

TEST(SliderGeometry, ThumbPictureChoice) {
  using S = CCustomSliderCtrl;
  EXPECT_EQ(S::ChooseThumb(true, false, false), S::kThumbPressed);
  EXPECT_EQ(S::ChooseThumb(false, true, true), S::kThumbPressed);
  EXPECT_EQ(S::ChooseThumb(false, true, false), S::kThumbHot);
  EXPECT_EQ(S::ChooseThumb(false, false, true), S::kThumbNormal);
}

class UiSlider : public ::testing::Test {
 protected:
  void SetUp() override {
    KW_REQUIRE_DISPLAY();
    frame = new wxFrame(nullptr, wxID_ANY, "slider", wxPoint(kwtest::UiWindowLeft(), 520), wxSize(300, 100));
    slider = new CCustomSliderCtrl(frame, wxID_ANY, 0, 0, 100, wxPoint(10, 10), wxSize(215, 24));
    frame->Show();
    ASSERT_TRUE(kwtest::WaitFor([&] { return frame->IsShownOnScreen(); }));
  }
  void TearDown() override {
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
  ASSERT_TRUE(kwtest::WaitFor([&] { return slider->IsDragging(); }));
  // Half of the thumb's travel to the right.
  const int travel = channel.width - thumb.width;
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
  sim.MouseMove(slider->ClientToScreen(wxPoint(channel.GetRight() - 5, channel.y + 1)));
  sim.MouseClick();
  ASSERT_TRUE(kwtest::WaitFor([&] { return slider->GetValue() == 10; }));
  EXPECT_FALSE(slider->IsDragging());
  slider->SetFocus();
  ASSERT_TRUE(kwtest::WaitFor([&] { return slider->HasFocus(); }));
  sim.Char(WXK_END);
  ASSERT_TRUE(kwtest::WaitFor([&] { return slider->GetValue() == 100; }));
  sim.Char(WXK_LEFT);
  ASSERT_TRUE(kwtest::WaitFor([&] { return slider->GetValue() == 99; }));
}

}  // namespace
