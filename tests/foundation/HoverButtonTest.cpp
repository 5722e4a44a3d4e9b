/*
 * Checks the hover button at two levels. The state machine is driven directly with tables of
 * inputs, without a window, and the layout function with plain numbers. The fixture then shows a
 * real button and steers it with simulated mouse input, which arrives through the event loop, so
 * those tests wait for a result before they take the next step.
 */
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

#include "foundation/HoverButton.h"
#include "tests/common/GuiTest.h"
#include "tests/common/OnScreen.h"

namespace {

using S = CImageHoverStates;

// Each step gives an input, the state it must lead to and whether it reports a click. Only a
// release inside after a press clicks, and it goes back to normal rather than hover although the
// pointer is still there. The timer can also move the state, to pressed when it finds the button
// held inside and to normal when the pointer has gone.
TEST(ImageHoverStates, Transitions) {
  struct Step {
    enum { kMove, kTimerOut, kTimerInHeld, kDown, kUpInside, kUpOutside } input;
    int state;
    bool click;
  };
  struct Case {
    const char* name;
    int start;
    std::vector<Step> steps;
  } cases[] = {
      {"click", S::kNormal,
       {{Step::kMove, S::kHover, false}, {Step::kDown, S::kPressed, false},
        {Step::kUpInside, S::kNormal, true}}},
      {"press, leave, release outside", S::kNormal,
       {{Step::kMove, S::kHover, false}, {Step::kDown, S::kPressed, false},
        {Step::kTimerOut, S::kNormal, false}, {Step::kUpOutside, S::kNormal, false}}},
      {"held button seen by the timer", S::kNormal,
       {{Step::kMove, S::kHover, false}, {Step::kTimerInHeld, S::kPressed, false}}},
      {"leaving ends hover", S::kNormal,
       {{Step::kMove, S::kHover, false}, {Step::kTimerOut, S::kNormal, false}}},
      {"disabled ignores everything", S::kDisabled,
       {{Step::kMove, S::kDisabled, false}, {Step::kDown, S::kDisabled, false},
        {Step::kTimerInHeld, S::kDisabled, false}, {Step::kUpInside, S::kDisabled, false},
        {Step::kTimerOut, S::kDisabled, false}, {Step::kUpInside, S::kDisabled, false}}},
  };
  for (const Case& c : cases) {
    S states;
    states.m_nState = c.start;
    int i = 0;
    for (const Step& step : c.steps) {
      S::Effect e;
      switch (step.input) {
        case Step::kMove: e = states.MouseMove(); break;
        case Step::kTimerOut: e = states.Timer(false, false); break;
        case Step::kTimerInHeld: e = states.Timer(true, true); break;
        case Step::kDown: e = states.LeftDown(); break;
        case Step::kUpInside: e = states.LeftUp(true); break;
        case Step::kUpOutside: e = states.LeftUp(false); break;
      }
      EXPECT_EQ(states.m_nState, step.state) << c.name << " step " << i;
      EXPECT_EQ(e.click, step.click) << c.name << " step " << i;
      ++i;
    }
  }
}

// A second move while hovering must not ask for the timer again; the tick that finds the pointer
// gone asks to stop it and clears the flag.
TEST(ImageHoverStates, TimerRunsOnlyWhileHovering) {
  S states;
  EXPECT_TRUE(states.MouseMove().startTimer);
  EXPECT_FALSE(states.MouseMove().startTimer);
  EXPECT_TRUE(states.Timer(false, false).killTimer);
  EXPECT_FALSE(states.m_bTimerRunning);
}

// The offsets agree with centring in 24: (24 - 16) / 2 = 4 for the image and (24 - 13) / 2 = 5,
// rounded down, for the text, which starts at 4 + 16 + 4 = 24.
TEST(ArrowButtonLayout, ImageAndTextPositions) {
  const ArrowButtonLayout layout = LayoutArrowButton(24, 16, 13);
  EXPECT_EQ(layout.image, wxPoint(4, 4));
  EXPECT_EQ(layout.text, wxPoint(24, 5));
}

class UiHoverButton : public ::testing::Test {
 protected:
  void SetUp() override {
    KW_REQUIRE_DISPLAY();
    frame = new wxFrame(nullptr, wxID_ANY, "hover", wxPoint(kwtest::UiWindowLeft(), 520), wxSize(300, 160));
    background.Allocate(300, 160, 24);
    background.Fill(CRasterImage::MakeColour(0, 128, 0));
    auto* panel = new wxPanel(frame);
    // The button starts at 10 x 10, unlike its 64 x 32 pictures, so the wait below ends only once
    // it has resized itself.
    button = new CImageHoverButton(panel, wxID_ANY, wxPoint(20, 20), wxSize(10, 10));
    button->m_pOwnerBackground = &background;
    for (CRasterImage* picture : {&button->m_normal, &button->m_hover, &button->m_pressed,
                                  &button->m_disabled})
      picture->Allocate(64, 32, 24);
    button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ++clicks; });
    ASSERT_TRUE(kwtest::ShowOnScreen(frame));
    // The first paint takes the normal picture's size and the owner's background under it.
    ASSERT_TRUE(kwtest::WaitFor([&] { return button->GetSize() == wxSize(64, 32); }));
  }
  void TearDown() override {
    // TearDown also runs when SetUp stops early, and then there may be no frame yet.
    if (frame) frame->Destroy();
  }
  // Half of 64 x 32, so this point is inside the button only after it has taken its picture's
  // size.
  wxPoint Centre() const { return button->ClientToScreen(wxPoint(32, 16)); }
  // Clear of the button, which covers 20 to 84 across and 20 to 52 down.
  wxPoint Outside() const { return frame->ClientToScreen(wxPoint(250, 120)); }
  wxFrame* frame = nullptr;
  CImageHoverButton* button = nullptr;
  CRasterImage background;
  int clicks = 0;
  wxUIActionSimulator sim;
};

TEST_F(UiHoverButton, HoverPressClickAndLeave) {
  // 10 is the width before the resize, not the 64 the button has by now.
  EXPECT_EQ(button->GetCapturedBackground().m_nWidth, 10u);  // cut at its first paint
  sim.MouseMove(Centre());
  ASSERT_TRUE(kwtest::WaitFor([&] { return button->GetState() == S::kHover; }));
  EXPECT_TRUE(button->IsTimerRunning());
  sim.MouseDown();
  ASSERT_TRUE(kwtest::WaitFor([&] { return button->GetState() == S::kPressed; }));
  sim.MouseUp();
  ASSERT_TRUE(kwtest::WaitFor([&] { return clicks == 1; }));
  sim.MouseMove(Outside());
  // The click has already set the state to normal, so the state alone would not show that the
  // pointer left; the stopped timer does.
  ASSERT_TRUE(kwtest::WaitFor([&] { return !button->IsTimerRunning(); }));
  EXPECT_EQ(button->GetState(), S::kNormal);
}

TEST_F(UiHoverButton, DisabledButtonStaysDisabledAndSendsNoClick) {
  // The input below clicks, leaves, returns and clicks again, so entering a second time must not
  // revive the button either.
  button->SetState(S::kDisabled);
  sim.MouseMove(Centre());
  sim.MouseClick();
  sim.MouseMove(Outside());
  sim.MouseMove(Centre());
  sim.MouseClick();
  // Wait until the pointer is seen back over the button, then for the events to drain.
  ASSERT_TRUE(kwtest::WaitFor([&] { return !wxGetMouseState().LeftIsDown(); }));
  // A click that must not happen gives nothing to wait for, so the queue is emptied before the
  // count is checked.
  ASSERT_TRUE(kwtest::WaitFor([&] { return wxTheApp->Pending() == false; }));
  EXPECT_EQ(button->GetState(), S::kDisabled);
  EXPECT_EQ(clicks, 0);
}

}  // namespace
