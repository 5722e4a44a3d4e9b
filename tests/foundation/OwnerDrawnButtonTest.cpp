/*
 * Tests owner-drawn buttons at two levels. The arithmetic for colours, picture choice, placement
 * and arrow shapes is called directly with plain numbers and needs no window. The UiButtons tests
 * put real buttons on a frame and drive them with simulated mouse input. That input is handled
 * some time after it is sent, so the tests wait for a visible effect, such as hover, press or a
 * counted click, before they go on or draw a conclusion.
 */
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/uiaction.h>

#include "foundation/OwnerDrawnButton.h"
#include "foundation/VisualStyles.h"
#include "tests/common/GuiTest.h"
#include "tests/common/OnScreen.h"

namespace {

TEST(OwnerDrawnButtonMath, ShiftColourKeepsTheHue) {
  // One amount is added to all three channels, cut back so that none leaves 0 to 255. With 200,
  // 100, 50 and a shade of 100, the largest channel has room for 55, so each rises by 55. With
  // -255, the smallest channel, 10, allows only 10 down.
  struct Case {
    wxColour in;
    int shade;
    wxColour out;
  } cases[] = {
      {wxColour(200, 100, 50), 100, wxColour(255, 155, 105)},
      {wxColour(10, 200, 30), -255, wxColour(0, 190, 20)},
      {wxColour(10, 20, 30), 5, wxColour(15, 25, 35)},
      {wxColour(10, 20, 30), 0, wxColour(10, 20, 30)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(COwnerDrawButton::ShiftColor(c.in, c.shade), c.out) << c.shade;
}

TEST(OwnerDrawnButtonMath, PictureSlotByState) {
  // Slot 1 is the picture at rest and slot 0 the one for a pressed or hovered button. In check
  // mode hovering does not count. Without a picture in slot 1 the answer is 0 whatever the state.
  struct Case {
    bool pressed, hovered, checkMode, slot1;
    int slot;
  } cases[] = {
      {false, false, false, true, 1}, {false, true, false, true, 0},
      {true, false, false, true, 0},  {false, false, false, false, 0},
      {false, true, true, true, 1},   {true, false, true, true, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(COwnerDrawButton::ChooseSlot(c.pressed, c.hovered, c.checkMode, c.slot1), c.slot);
}

TEST(OwnerDrawnButtonMath, PlaceImageByAlignment) {
  const wxRect item(0, 0, 100, 40);
  // The picture is 16 x 16 in a 100 x 40 item, so centring gives (100 - 16) / 2 = 42 and (40 - 16)
  // / 2 = 12. With a caption, alignment 0 puts the picture on the left, 1 at the top and 2 on the
  // right, where 100 - 16 - 3 = 81. Alignment 3 leaves both in the corner.
  struct Case {
    int alignment;
    bool caption, pressed;
    wxPoint picture;
    int captionLeft, captionTop;
  } cases[] = {
      {0, false, false, {42, 12}, 0, 0},   // centred both ways
      {0, true, false, {6, 12}, 22, 0},    // margin 3 + 3, caption after the picture
      {1, false, false, {42, 12}, 0, 0},
      {1, true, false, {42, 3}, 0, 16},
      {2, false, false, {42, 0}, 0, 0},    // centred horizontally only
      {2, true, false, {81, 12}, 3, 0},
      {3, true, false, {0, 0}, 0, 0},
      {0, false, true, {43, 13}, 0, 0},    // pressed shift
  };
  for (const Case& c : cases) {
    // PlaceImage moves the caption's left or top edge to make room, so each case starts again from
    // the full item.
    wxRect caption = item;
    const COwnerDrawButton::Placement p{c.alignment, 3, 3, 1, 1, false};
    const wxRect pic = COwnerDrawButton::PlaceImage(p, c.caption, item, caption, c.pressed, 16, 16);
    EXPECT_EQ(pic.GetTopLeft(), c.picture) << c.alignment << c.caption;
    EXPECT_EQ(caption.x, c.captionLeft) << c.alignment << c.caption;
    EXPECT_EQ(caption.y, c.captionTop) << c.alignment << c.caption;
  }
}

TEST(OwnerDrawnButtonMath, ArrowRows) {
  const wxRect item(0, 0, 80, 24);
  // The strip is the last 15 of 80 pixels and so begins at 65. The down arrow has five rows,
  // narrowing from 9 pixels to 1; the right arrow has nine, with the middle one 5 wide.
  const auto down = ArrowRowsInStrip(item, 15, true, false);
  ASSERT_EQ(down.size(), 5u);
  EXPECT_EQ(down[0].x1 - down[0].x0, 9);
  EXPECT_EQ(down[4].x1 - down[4].x0, 1);
  EXPECT_EQ(down[0].x0, 65);
  const auto right = ArrowRowsInStrip(item, 15, false, true);
  ASSERT_EQ(right.size(), 9u);
  EXPECT_EQ(right[4].x1 - right[4].x0, 5);
  EXPECT_EQ(right[0].x0, 71);  // 5 in from the strip, 1 more while pressed
}

class UiButtons : public ::testing::Test {
 protected:
  void SetUp() override {
    KW_REQUIRE_DISPLAY();
    frame = new wxFrame(nullptr, wxID_ANY, "buttons", wxPoint(kwtest::UiWindowLeft(), 520), wxSize(420, 200));
    ASSERT_TRUE(kwtest::ShowOnScreen(frame));
  }
  void TearDown() override {
    if (frame) frame->Destroy();
  }
  // Every button made here counts into the same clicks member, so a test with two buttons sees
  // their sum. The handler does not skip the event.
  template <class T>
  T* Add(const wxPoint& pos, long style = 0) {
    auto* b = new T(frame, wxID_ANY, "Press", pos, wxSize(120, 32), style);
    b->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ++clicks; });
    frame->Update();
    return b;
  }
  // In screen coordinates, as the simulator needs them.
  static wxPoint Centre(wxWindow* w) { return w->ClientToScreen(wxPoint(w->GetSize().x / 2, w->GetSize().y / 2)); }
  wxFrame* frame = nullptr;
  int clicks = 0;
  wxUIActionSimulator sim;
};

TEST_F(UiButtons, SetterResultCodes) {
  auto* b = Add<COwnerDrawButton>(wxPoint(10, 10));
  EXPECT_EQ(b->SetImageAlignment(4), COwnerDrawButton::kBadAlignment);
  EXPECT_EQ(b->SetPressedShift(2), COwnerDrawButton::kBadPressedStyle);
  EXPECT_EQ(b->SetStateColor(6, *wxRED), COwnerDrawButton::kBadColorIndex);
  // 256 is one more than the span of a colour channel.
  EXPECT_EQ(b->ShiftStateColor(0, 256), COwnerDrawButton::kBadArgument);
  EXPECT_EQ(b->CaptureBackgroundFrom(nullptr), COwnerDrawButton::kBadArgument);
  // The first bitmap has to be valid.
  EXPECT_EQ(b->SetBitmapPair(wxNullBitmap, *wxRED, wxNullBitmap, *wxRED), COwnerDrawButton::kLoadFailed);
  b->SetCheckState(true);
  EXPECT_EQ(b->GetCheckState(), 0);  // not a check-box button
}

TEST_F(UiButtons, HoverPressAndClick) {
  auto* b = Add<COwnerDrawButton>(wxPoint(10, 10));
  sim.MouseMove(Centre(b));
  ASSERT_TRUE(kwtest::WaitFor([&] { return b->IsHovered(); }));
  sim.MouseDown();
  ASSERT_TRUE(kwtest::WaitFor([&] { return b->IsPressedNow(); }));
  sim.MouseUp();
  ASSERT_TRUE(kwtest::WaitFor([&] { return clicks == 1; }));
  // On a loaded display the crossing right after the release can be lost: move out again until
  // the leave has been seen; a button that never drops its hover still fails.
  bool left = false;
  // Each try aims 20 pixels further left, at 300, 280 and then 260, so the pointer really moves
  // and a new event arises. All three points lie below the button.
  for (int i = 0; i < 3 && !left; ++i) {
    sim.MouseMove(frame->ClientToScreen(wxPoint(300 - 20 * i, 150)));
    left = kwtest::WaitFor([&] { return !b->IsHovered(); }, std::chrono::seconds(3));
  }
  ASSERT_TRUE(left);
}

TEST_F(UiButtons, ReleaseOutsideSendsNoClick) {
  auto* b = Add<COwnerDrawButton>(wxPoint(10, 10));
  auto* other = Add<COwnerDrawButton>(wxPoint(200, 10));
  int otherClicks = 0;
  // Handlers bound later run first, so this one sees the click before the counter from Add and has
  // to skip it for that counter to run as well.
  other->Bind(wxEVT_BUTTON, [&](wxCommandEvent& e) {
    ++otherClicks;
    e.Skip();
  });
  sim.MouseMove(Centre(b));
  ASSERT_TRUE(kwtest::WaitFor([&] { return b->IsHovered(); }));
  sim.MouseDown();
  ASSERT_TRUE(kwtest::WaitFor([&] { return b->IsPressedNow(); }));
  // The mouse button is still held; leaving the area alone must drop the pressed look.
  sim.MouseMove(frame->ClientToScreen(wxPoint(300, 150)));
  ASSERT_TRUE(kwtest::WaitFor([&] { return !b->IsPressedNow(); }));
  sim.MouseUp();
  // Clicking elsewhere afterwards proves the release has been handled.
  sim.MouseMove(Centre(other));
  sim.MouseClick();
  ASSERT_TRUE(kwtest::WaitFor([&] { return otherClicks == 1; }));
  // A click wrongly sent by the release would have made this 2.
  EXPECT_EQ(clicks, 1);  // only the other button's click
}

TEST_F(UiButtons, CheckBoxModeToggles) {
  auto* b = Add<COwnerDrawButton>(wxPoint(10, 10), ODB_CHECKBOX);
  sim.MouseMove(Centre(b));
  sim.MouseClick();
  // Waiting for the first click to be handled lets the state be read between the two toggles.
  ASSERT_TRUE(kwtest::WaitFor([&] { return clicks == 1; }));
  EXPECT_EQ(b->GetCheckState(), 1);
  sim.MouseClick();
  ASSERT_TRUE(kwtest::WaitFor([&] { return clicks == 2; }));
  EXPECT_EQ(b->GetCheckState(), 0);
}

TEST_F(UiButtons, DisabledButtonIgnoresClicks) {
  auto* b = Add<COwnerDrawButton>(wxPoint(10, 10));
  auto* other = Add<COwnerDrawButton>(wxPoint(200, 10));
  b->Disable();
  sim.MouseMove(Centre(b));
  sim.MouseClick();
  // Other tests' windows can open over this frame for a moment: raise it and point again
  // until the button feels the pointer, and click only then.
  bool over = false;
  for (int attempt = 0; attempt < 3 && !over; ++attempt) {
    frame->Raise();
    sim.MouseMove(Centre(other));
    over = kwtest::WaitFor([&] { return other->IsHovered(); });
  }
  ASSERT_TRUE(over);
  sim.MouseClick();
  // The click on the disabled button was sent earlier, so it would have been counted by now if it
  // had got through.
  ASSERT_TRUE(kwtest::WaitFor([&] { return clicks == 1; }));  // the other one's
  EXPECT_FALSE(b->IsHovered());
}

TEST_F(UiButtons, SplitButtonStripClickIsNotAlsoAClick) {
  wxBitmap picture(16, 16);
  auto* b = Add<CSplitArrowButton>(wxPoint(10, 10));
  CVisualStyles styles;
  b->SetVisualStyles(&styles);
  b->SetBitmapPair(picture, *wxRED, wxNullBitmap, *wxRED);
  int arrows = 0;
  // The arrow event is caught on the frame, so it has to travel up from the button.
  frame->Bind(EVT_SPLIT_ARROW_CLICK, [&](wxCommandEvent&) { ++arrows; });
  // 7 pixels in from the right edge is inside the arrow strip; 16 is half the button's height.
  sim.MouseMove(b->ClientToScreen(wxPoint(b->GetSize().x - 7, 16)));
  sim.MouseClick();
  ASSERT_TRUE(kwtest::WaitFor([&] { return arrows == 1; }));
  sim.MouseMove(b->ClientToScreen(wxPoint(20, 16)));
  sim.MouseClick();
  // Exactly one ordinary click after both presses shows that the strip click did not send one too.
  ASSERT_TRUE(kwtest::WaitFor([&] { return clicks == 1; }));
  EXPECT_EQ(arrows, 1);
}

TEST_F(UiButtons, ThemedButtonKeepsHoverInStandardLookUntilLeave) {
  CVisualStyles styles;
  auto* b = Add<CThemedButton>(wxPoint(10, 10));
  b->SetVisualStyles(&styles);
  // Hover must still be tracked with this option off, both on entering and on leaving.
  b->SetDrawOption(false);
  sim.MouseMove(Centre(b));
  ASSERT_TRUE(kwtest::WaitFor([&] { return b->IsHovered(); }));
  sim.MouseMove(frame->ClientToScreen(wxPoint(300, 150)));
  ASSERT_TRUE(kwtest::WaitFor([&] { return !b->IsHovered(); }));
}

}  // namespace
