#include <gtest/gtest.h>
#include <wx/slider.h>
#include <wx/uiaction.h>

#include <set>

#include "tests/common/GuiTest.h"
#include "tests/plugins/slider/SliderTestSupport.h"
#include "tests/shell/ScreenGrab.h"

namespace {

using kwtest::SliderHost;
using kwtest::SliderPage;

wxSlider* TrackbarOf(CQXPluginObject* object) {
  return dynamic_cast<wxSlider*>(object->GetWindowHandle());
}

TEST(SliderWindowTest, DesignDrawingPlacesAnInertTrackbarAtTheRectangle) {
  KW_REQUIRE_DISPLAY();
  SliderHost host;
  SliderPage page;
  auto instance = host.NewInstance();
  ASSERT_TRUE(instance);
  CQXPluginObject* object = instance->GetPluginObject();

  instance->DrawDesign(nullptr, page.view, wxRect(20, 30, 100, 50), true, false);
  wxSlider* trackbar = TrackbarOf(object);
  ASSERT_NE(trackbar, nullptr);
  wxWindow* wnd = trackbar->GetParent();
  EXPECT_EQ(wnd->GetParent(), page.view);
  EXPECT_EQ(wnd->GetId(), 6262);
  EXPECT_EQ(wnd->GetLabel(), "qx_Slider");
  EXPECT_EQ(trackbar->GetId(), 78654 & 0xFFFF);
  EXPECT_EQ(wnd->GetRect(), wxRect(20, 30, 100, 50));
  EXPECT_TRUE(kwtest::WaitFor([&] { return trackbar->GetSize() == wxSize(100, 50); }));
  EXPECT_EQ(trackbar->GetMin(), 0);
  EXPECT_EQ(trackbar->GetMax(), 100);
  // Drawn as an enabled control, but it takes neither the focus nor the mouse: a press goes
  // to the view, in the view's coordinates, and the thumb stays.
  EXPECT_TRUE(trackbar->IsEnabled());
  EXPECT_FALSE(trackbar->AcceptsFocus());
  wxPoint pressed(-1, -1);
  page.view->Bind(wxEVT_LEFT_DOWN, [&](wxMouseEvent& e) { pressed = e.GetPosition(); });
  const int before = trackbar->GetValue();
  wxMouseEvent press(wxEVT_LEFT_DOWN);
  press.SetPosition(wxPoint(90, 25));
  press.SetEventObject(trackbar);
  trackbar->GetEventHandler()->ProcessEvent(press);
  EXPECT_EQ(pressed, wxPoint(110, 55));
  EXPECT_EQ(trackbar->GetValue(), before);

  // Another paint moves the same window; the range shows once the window is made again.
  instance->SetProperties("5,50");
  instance->DrawDesign(nullptr, page.view, wxRect(60, 70, 120, 40), true, true);
  EXPECT_EQ(TrackbarOf(object), trackbar);
  EXPECT_EQ(wnd->GetRect(), wxRect(60, 70, 120, 40));
  EXPECT_EQ(trackbar->GetMax(), 100);
  instance->DestroyWindow();
  EXPECT_EQ(object->GetWindowHandle(), nullptr);
  instance->DrawDesign(nullptr, page.view, wxRect(60, 70, 120, 40), true, true);
  ASSERT_NE(TrackbarOf(object), nullptr);
  EXPECT_EQ(TrackbarOf(object)->GetMin(), 5);
  EXPECT_EQ(TrackbarOf(object)->GetMax(), 50);

  // Hidden at design time: the window goes.
  instance->DrawDesign(nullptr, page.view, wxRect(60, 70, 120, 40), false, true);
  EXPECT_EQ(object->GetWindowHandle(), nullptr);
  EXPECT_TRUE(page.view->GetChildren().empty());
}

TEST(SliderWindowTest, RuntimeDrawingHonoursVisibleAndEnabled) {
  KW_REQUIRE_DISPLAY();
  SliderHost host;
  SliderPage page;
  struct Case {
    QXBOOL visible;
    QXBOOL enabled;
  };
  for (const Case c : {Case{0, 1}, Case{1, 0}, Case{1, 1}}) {
    auto instance = host.NewInstance();
    ASSERT_TRUE(instance);
    CQXPluginObject* object = instance->GetPluginObject();
    object->DrawRuntime(nullptr, page.view, PluginRect{10, 10, 110, 60}, c.visible, c.enabled);
    wxSlider* trackbar = TrackbarOf(object);
    ASSERT_NE(trackbar, nullptr);
    EXPECT_EQ(trackbar->GetParent()->IsShown(), c.visible != 0);
    EXPECT_TRUE(trackbar->GetParent()->IsEnabled());
    EXPECT_EQ(trackbar->IsEnabled(), c.enabled != 0);
    EXPECT_EQ(trackbar->AcceptsFocus() && trackbar->IsEnabled(), c.enabled != 0);
    object->Show(1);
    EXPECT_TRUE(trackbar->GetParent()->IsShown());
    object->Show(0);
    EXPECT_FALSE(trackbar->GetParent()->IsShown());
  }
}

// The host's window may go first (the view closes before the project): the object must not
// touch the window it had.
TEST(SliderWindowTest, ObjectOutlivesItsParentWindow) {
  KW_REQUIRE_DISPLAY();
  SliderHost host;
  auto instance = host.NewInstance();
  ASSERT_TRUE(instance);
  {
    SliderPage page;
    instance->DrawDesign(nullptr, page.view, wxRect(0, 0, 100, 50), true, true);
    ASSERT_NE(instance->GetPluginObject()->GetWindowHandle(), nullptr);
    page.view->Destroy();
    EXPECT_EQ(instance->GetPluginObject()->GetWindowHandle(), nullptr);
  }
  instance->DestroyWindow();
  instance->GetPluginObject()->Show(1);
  instance.reset();
}

// What the designer shows: the trackbar over the page's background where the object lies,
// the background around it, and nothing once the object is hidden.
TEST(UiSliderDrawingTest, DesignViewShowsTheTrackbarInItsRectangle) {
  KW_REQUIRE_DISPLAY();
  SliderHost host;
  SliderPage page(wxPoint(kwtest::UiWindowLeft(), 60));
  auto instance = host.NewInstance();
  ASSERT_TRUE(instance);
  const wxRect area(40, 40, 200, 40);
  instance->DrawDesign(nullptr, page.view, area, true, true);
  page.frame->Raise();
  const wxRect onScreen(page.view->ClientToScreen(area.GetPosition()), area.GetSize());
  const uint32_t magenta = 0xFF00FF;

  auto drawn = [&] {
    const wxImage image = kwtest::GrabScreen(onScreen);
    if (!image.IsOk()) return false;
    std::set<uint32_t> colours;
    int background = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
      for (int x = 0; x < image.GetWidth(); ++x) {
        const uint32_t rgb = (uint32_t(image.GetRed(x, y)) << 16) |
                             (uint32_t(image.GetGreen(x, y)) << 8) | image.GetBlue(x, y);
        colours.insert(rgb);
        background += rgb == magenta;
      }
    // A trough and a thumb, not one flat colour, and no page background showing through.
    return background == 0 && colours.size() >= 3;
  };
  EXPECT_TRUE(kwtest::WaitFor(drawn)) << "no trackbar at " << onScreen.x << "," << onScreen.y;
  const wxPoint outside = page.view->ClientToScreen(wxPoint(area.GetRight() + 20, area.y + 10));
  EXPECT_TRUE(kwtest::WaitFor([&] { return kwtest::ScreenPixelAt(outside) == magenta; }));

  instance->DrawDesign(nullptr, page.view, area, false, true);
  const wxPoint middle = page.view->ClientToScreen(area.GetPosition() + wxSize(100, 20));
  EXPECT_TRUE(kwtest::WaitFor([&] { return kwtest::ScreenPixelAt(middle) == magenta; }));
}

// A real press on the design-time trackbar reaches the view and leaves the thumb where it was.
TEST(UiSliderDrawingTest, DesignTrackbarLeavesRealClicksToTheView) {
  KW_REQUIRE_DISPLAY();
  SliderHost host;
  SliderPage page(wxPoint(kwtest::UiWindowLeft(), 60));
  auto instance = host.NewInstance();
  ASSERT_TRUE(instance);
  const wxRect area(40, 40, 200, 40);
  instance->DrawDesign(nullptr, page.view, area, true, true);
  wxSlider* trackbar = TrackbarOf(instance->GetPluginObject());
  ASSERT_NE(trackbar, nullptr);
  page.frame->Raise();
  ASSERT_TRUE(kwtest::WaitFor([&] { return trackbar->IsShownOnScreen(); }));
  ASSERT_TRUE(kwtest::WaitFor([&] { return trackbar->GetSize() == area.GetSize(); }));

  int presses = 0;
  page.view->Bind(wxEVT_LEFT_DOWN, [&](wxMouseEvent&) { ++presses; });
  wxUIActionSimulator sim;
  const wxPoint target = trackbar->ClientToScreen(wxPoint(area.width - 20, area.height / 2));
  sim.MouseMove(target);
  sim.MouseClick();
  EXPECT_TRUE(kwtest::WaitFor([&] { return presses > 0; }));
  wxTheApp->Yield(true);
  EXPECT_EQ(trackbar->GetValue(), 0);
}

}  // namespace
