/*
 * Drives CBalloonTip in three ways: placement arithmetic on fixed rectangles, live balloons that
 * get synthetic events, and real pointer input through wxUIActionSimulator. The fixtures supply a
 * frame with a child panel as the anchor window; a case creates a balloon on the panel, triggers
 * something and reads the result back through GetWindow(), GetPlacement() or GetOptions(). Closes
 * asked for through frame events are carried out later, so those cases pump events until
 * GetWindow() turns null. The fixtures skip their cases when no display is available.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

#include "foundation/BalloonTip.h"
#include "platform/shell/Shell.h"
#include "tests/common/GuiTest.h"
#include "tests/common/OnScreen.h"

namespace {

// Anchor and window size are the input, the other members the expected result. The tail points are
// relative to the balloon window, with the tip in tail[1]; position is in the coordinates of the
// anchor and the work area.
struct PlacementCase {
  const char* name;
  wxPoint anchor;
  wxSize window;
  int quadrant;
  bool tailAtTop;
  wxPoint tail[3];
  wxPoint position;
};

TEST(BalloonTipPlacement, QuadrantTailAndShiftsIntoTheWorkArea) {
  const wxRect work(0, 0, 1280, 1024);
  // k = (200 - 20) / 4 = 45
  const PlacementCase cases[] = {
      {"lower left: above the anchor, tail at the left quarter of the bottom", {100, 900},
       {200, 100}, 3, false, {{65, 78}, {45, 98}, {45, 78}}, {55, 802}},
      {"upper right: below the anchor, tail at the right quarter of the top", {1000, 100},
       {200, 100}, 0, true, {{135, 21}, {155, 1}, {155, 21}}, {845, 99}},
      {"leaving to the right: shifted left, tip moved right", {1270, 100}, {200, 100}, 0, true,
       {{135, 21}, {190, 1}, {155, 21}}, {1080, 99}},
      {"leaving to the left: shifted right, tip moved left", {5, 100}, {200, 100}, 1, true,
       {{65, 21}, {5, 1}, {45, 21}}, {0, 99}},
      {"above the top: only the tail band may leave", {600, -50}, {200, 100}, 1, true,
       {{65, 21}, {45, 1}, {45, 21}}, {555, -20}},
      {"narrow window: tail clamped to the border", {1000, 100}, {30, 60}, 0, true,
       {{8, 21}, {22, 1}, {22, 21}}, {978, 99}},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.name);
    const BalloonPlacement p = CBalloonTip::CalcPlacement(c.anchor, work, c.window);
    EXPECT_EQ(p.quadrant, c.quadrant);
    EXPECT_EQ(p.tailAtTop, c.tailAtTop);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(p.tail[i], c.tail[i]) << i;
    // Traced for the upper right case: the tip sits at x = 200 - 45 = 155, so the window starts at
    // 1000 - 155 = 845 and at 100 - 1 = 99. With the anchor at x = 1270 the start would be 1115
    // and the right edge 1315, so the window moves back to 1280 - 200 = 1080 and the tip to 1270 -
    // 1080 = 190.
    EXPECT_EQ(p.position, c.position);
    // Unless the tip was clamped or the balloon moved down, the tip points at the anchor.
    if (c.window.x > 40 && c.anchor.y >= 0) {
      EXPECT_EQ(p.position + p.tail[1], c.anchor);
    }
    // The tail band is taken off the height whether the tail is at the top or at the bottom.
    EXPECT_EQ(p.body.height, c.window.y - CBalloonTip::kTailHeight);
  }
}

TEST(BalloonTipPlacement, ShapeIsTheRoundedBodyAndTheTail) {
  const BalloonPlacement p =
      CBalloonTip::CalcPlacement({1000, 100}, wxRect(0, 0, 1280, 1024), {200, 100});
  // Same input as the upper right case, so the tail is the triangle (135,21), (155,1), (155,21).
  // At y = 5 it covers only about x = 151 to 155, which is why the probe near the tip is at 154.
  const wxRegion shape = CBalloonTip::MakeShape(p);
  EXPECT_EQ(shape.Contains(100, 60), wxInRegion);     // the body
  EXPECT_EQ(shape.Contains(154, 5), wxInRegion);      // near the tip
  EXPECT_EQ(shape.Contains(20, 5), wxOutRegion);      // beside the tail
  EXPECT_EQ(shape.Contains(0, 20), wxOutRegion);      // a rounded corner
  EXPECT_EQ(shape.Contains(0, 60), wxInRegion);       // the body's straight left edge
  EXPECT_EQ(shape.Contains(199, 99), wxOutRegion);
}

// Exposes the layout for measuring.
class TestBalloon : public CBalloonTip {
 public:
  using CBalloonTip::LayoutHeader;
  using CBalloonTip::LayoutText;
  using CBalloonTip::PaintBody;
  using CBalloonTip::PaintFrame;
};

// Owns the frame and the panel for one test. Both stay null when SetUp skips, so a derived fixture
// or a test that drops the frame must leave the pointer null as well.
class BalloonTipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip returns from SetUp before the frame exists, and googletest still calls TearDown
    // afterwards; the null check there depends on this.
    if (!kwtest::HaveDisplay()) GTEST_SKIP() << "needs a display";
    frame = new wxFrame(nullptr, wxID_ANY, "balloon", wxPoint(20, 20), wxSize(300, 200));
    panel = new wxPanel(frame, wxID_ANY, wxPoint(10, 10), wxSize(100, 60));
    frame->Show();
    ASSERT_TRUE(kwtest::WaitFor([&] { return frame->IsShownOnScreen(); }));
  }
  void TearDown() override {
    if (frame) frame->Destroy();
    // The link test installs a lambda that holds a reference to a local vector. Putting back an
    // empty launcher keeps later code from calling into that dead frame of the stack.
    platform::shell::SetLauncher({});
  }
  // Looks for the balloon by window name among the frame's children. This works without a
  // CBalloonTip pointer, which a balloon that deletes itself leaves dangling.
  bool HasBalloonWindow() const {
    for (wxWindow* child : frame->GetChildren())
      if (child->GetName() == "BalloonTip") return true;
    return false;
  }
  // Runs the close requests that events posted.
  static void Settle() {
    // One round may post events that only the next round handles, hence several. Checks that a
    // balloon is still open need this, because a wrong close request would otherwise still be
    // queued and the check would pass too early.
    for (int i = 0; i < 5; ++i) {
      wxTheApp->ProcessPendingEvents();
      wxTheApp->Yield(true);
    }
  }
  // Handles the event synchronously in the frame's handler chain, as if the frame had received it.
  // A close that follows from it may still be pending on return, so callers use Settle or WaitFor.
  void SendToFrame(wxEvent& event) {
    event.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(event);
  }

  wxFrame* frame = nullptr;
  wxPanel* panel = nullptr;
};

TEST_F(BalloonTipTest, SizeIsHeaderAndTextPlusBorderAndTail) {
  TestBalloon balloon;
  ASSERT_TRUE(balloon.CreateTip("", "Short text", {40, 40}, 0, panel, "", 0));
  wxWindow* window = balloon.GetWindow();
  ASSERT_TRUE(window);
  // Only text measuring is wanted, but a memory DC is not usable until a bitmap is selected into
  // it; one pixel is enough.
  wxBitmap scratch(1, 1);
  wxMemoryDC dc(scratch);
  const wxSize header = balloon.LayoutHeader(dc, false);
  const wxSize text = balloon.LayoutText(dc, 0, false);
  EXPECT_EQ(header, wxSize(0, 0));
  EXPECT_GT(text.y, 0);
  // The fixed extras are 16 in width and 8 + 36 = 44 in height: a text of 100 x 15 gives a window
  // of 116 x 59.
  EXPECT_EQ(window->GetSize(), wxSize(text.x + 16, text.y + 8 + 36));
  // The tail's tip points at the anchor in the panel's client coordinates.
  const BalloonPlacement& p = balloon.GetPlacement();
  EXPECT_EQ(window->GetPosition() + p.tail[1], panel->ClientToScreen(wxPoint(40, 40)));
  EXPECT_TRUE(p.tailAtTop);

  // Changing the title of an open balloon must lay it out again and resize the window. The text
  // height measured earlier still holds, since the text is unchanged.
  balloon.ChangeTitle("A title");
  const wxSize titled = balloon.LayoutHeader(dc, false);
  EXPECT_GT(titled.y, 0);
  EXPECT_EQ(window->GetSize().y, titled.y + text.y + 8 + 36);
}

TEST_F(BalloonTipTest, TextWiderThanHalfTheWorkAreaWraps) {
  TestBalloon balloon;
  std::string text;
  for (int i = 0; i < 200; ++i) text += "word ";
  ASSERT_TRUE(balloon.CreateTip("Title", text, {40, 40}, 0, panel, "", 0));
  const wxRect work = wxDisplay(0u).GetClientArea();
  wxBitmap scratch(1, 1);
  wxMemoryDC dc(scratch);
  const wxSize measured = balloon.LayoutText(dc, 0, false);
  // The subtraction rounds the limit up for odd widths: 1281 gives 641, 1280 gives 640. The lower
  // bound, 480 for a width of 1280, shows that lines are filled up to the limit and not broken far
  // too early.
  EXPECT_LE(measured.x, work.width - work.width / 2);
  EXPECT_GT(measured.x, (work.width - work.width / 2) * 3 / 4);
  balloon.ChangeText("word");
  const wxSize oneLine = balloon.LayoutText(dc, 0, false);
  EXPECT_GE(measured.y, 5 * oneLine.y);
  balloon.ChangeText("");
  EXPECT_EQ(balloon.LayoutText(dc, 0, false), wxSize(0, 0));
}

// Paints into a bitmap instead of reading the screen, so other windows and the window manager
// cannot influence the pixels.
TEST_F(BalloonTipTest, PaintsTheFillInsideAnOutlineOfTheTextColour) {
  TestBalloon balloon;
  ASSERT_TRUE(balloon.CreateTip("", "", {40, 40}, 0, panel, "", 0));
  balloon.ChangeFillColor(wxColour(255, 255, 200));
  balloon.ChangeTextColor(wxColour(0, 0, 128));
  const wxSize size = balloon.GetWindow()->GetSize();
  wxBitmap bitmap(size, 24);
  {
    // The inner scope ends the DC's hold on the bitmap; it must be deselected before its pixels
    // are converted.
    wxMemoryDC dc(bitmap);
    // Black differs from the fill and from the outline, so a pixel that PaintFrame leaves out
    // shows up as a mismatch.
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    balloon.PaintFrame(dc);
  }
  const wxImage image = bitmap.ConvertToImage();
  // Halfway down the body, clear of the rounded corners. The formula counts the tail band from the
  // top, so it fits a balloon whose tail is at the top.
  const int midY = CBalloonTip::kTailHeight + (size.y - CBalloonTip::kTailHeight) / 2;
  EXPECT_EQ(wxColour(image.GetRed(0, midY), image.GetGreen(0, midY), image.GetBlue(0, midY)),
            wxColour(0, 0, 128));
  EXPECT_EQ(wxColour(image.GetRed(3, midY), image.GetGreen(3, midY), image.GetBlue(3, midY)),
            wxColour(255, 255, 200));
  const int right = size.x - 1;
  // Blue alone is enough here: 128 for the outline, 200 for the fill and 0 for the unpainted
  // background.
  EXPECT_EQ(image.GetBlue(right, midY), 128);
}

TEST_F(BalloonTipTest, KeyPressClosesWhenAsked) {
  CBalloonTip balloon;
  ASSERT_TRUE(balloon.CreateTip("Keys", "Press a key", {40, 40},
                                CBalloonTip::kCloseOnKeyDown, panel, "", 0));
  // A key release must not count as a key press. It goes first, while the balloon is open, and
  // Settle gives a wrong close time to happen.
  wxKeyEvent up(wxEVT_KEY_UP);
  SendToFrame(up);
  Settle();
  EXPECT_TRUE(balloon.GetWindow());
  wxKeyEvent down(wxEVT_KEY_DOWN);
  down.m_keyCode = 'A';
  SendToFrame(down);
  EXPECT_TRUE(kwtest::WaitFor([&] { return balloon.GetWindow() == nullptr; }));
}

TEST_F(BalloonTipTest, MouseMovementBeyondTheToleranceCloses) {
  CBalloonTip balloon;
  ASSERT_TRUE(balloon.CreateTip("Move", "Move the mouse", {40, 40},
                                CBalloonTip::kCloseOnMouseMove, panel, "", 0));
  // The moves are built around the real pointer position, so the pointer has to rest between
  // creating the balloon and this line.
  const wxPoint origin = frame->ScreenToClient(wxGetMousePosition());
  // Each delta starts from the same origin and does not add to the one before. (-3, 3) is more
  // than 4 pixels away in a straight line and still keeps the balloon, so the tolerance applies to
  // each axis by itself.
  for (const wxPoint& delta : {wxPoint(3, 0), wxPoint(-3, 3), wxPoint(0, -3)}) {
    wxMouseEvent move(wxEVT_MOTION);
    move.SetPosition(origin + delta);
    SendToFrame(move);
  }
  Settle();
  EXPECT_TRUE(balloon.GetWindow()) << "a move of 3 pixels keeps the balloon";
  wxMouseEvent move(wxEVT_MOTION);
  move.SetPosition(origin + wxPoint(0, 4));
  SendToFrame(move);
  EXPECT_TRUE(kwtest::WaitFor([&] { return balloon.GetWindow() == nullptr; }));
}

// PopUp adds kDeleteOnDestroy although the options passed are 0. The returned pointer is therefore
// good only until the balloon closes; the test reads it before pumping events and afterwards
// searches by window name.
TEST_F(BalloonTipTest, PopUpClosesAfterItsTimeoutAndFreesItself) {
  CBalloonTip* balloon = CBalloonTip::PopUp("Saved", "The project was saved.", {40, 40},
                                            "wxART_INFORMATION", 0, panel, "", 50);
  ASSERT_TRUE(balloon);
  EXPECT_TRUE(balloon->GetOptions() & CBalloonTip::kDeleteOnDestroy);
  EXPECT_TRUE(balloon->IsTimeoutArmed());
  EXPECT_TRUE(HasBalloonWindow());
  EXPECT_TRUE(kwtest::WaitFor([&] { return !HasBalloonWindow(); }));
}

TEST_F(BalloonTipTest, ClickWithALinkOpensItAsOneArgumentAndCloses) {
  std::vector<std::vector<std::string>> launched;
  platform::shell::SetLauncher([&](const std::vector<std::string>& argv) {
    launched.push_back(argv);
    return 0;
  });
  CBalloonTip balloon;
  ASSERT_TRUE(balloon.CreateTip("Update", "Click for details", {40, 40}, 0, panel,
                                "https://example.org/a b", 0));
  wxWindow* window = balloon.GetWindow();
  wxMouseEvent click(wxEVT_LEFT_UP);
  // Two pixels inside the client rectangle, given in the balloon window's own coordinates, so the
  // click lands on the body and not on the tail or the outline.
  click.SetPosition(balloon.GetClientRect().GetTopLeft() + wxPoint(2, 2));
  click.SetEventObject(window);
  window->GetEventHandler()->ProcessEvent(click);
  // No waiting here: the launch and the close both happen inside ProcessEvent, after which the
  // saved window pointer must not be used. The space in the link must stay within one argument and
  // not split it.
  ASSERT_EQ(launched.size(), 1u);
  EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", "https://example.org/a b"}));
  EXPECT_EQ(balloon.GetWindow(), nullptr);
}

TEST_F(BalloonTipTest, FollowsItsAnchorWindow) {
  CBalloonTip balloon;
  ASSERT_TRUE(balloon.CreateTip("Here", "The anchor moves", {20, 20}, 0, panel, "", 0));
  panel->Move(60, 40);
  ASSERT_TRUE(kwtest::WaitFor([&] {
    // Placement is read anew at each poll, because the move may change the tail as well as the
    // window position.
    return balloon.GetWindow()->GetPosition() + balloon.GetPlacement().tail[1] ==
           panel->ClientToScreen(wxPoint(20, 20));
  }));
}

// With kDelayClose a close takes two steps: the first request clears that option and arms the
// timeout, and the expiry then closes the balloon. Until a request comes, the timeout of 30 is
// only stored.
TEST_F(BalloonTipTest, DelayedCloseWithoutARequestNeverStartsItsTimeout) {
  CBalloonTip balloon;
  ASSERT_TRUE(balloon.CreateTip("Later", "Closes on a key", {40, 40},
                                CBalloonTip::kDelayClose | CBalloonTip::kCloseOnKeyDown, panel,
                                "", 30));
  EXPECT_FALSE(balloon.IsTimeoutArmed());
  wxKeyEvent down(wxEVT_KEY_DOWN);
  down.m_keyCode = 'A';
  SendToFrame(down);
  // The first request only starts the timeout; the key trigger stays.
  ASSERT_TRUE(kwtest::WaitFor([&] { return balloon.IsTimeoutArmed(); }));
  EXPECT_TRUE(balloon.GetOptions() & CBalloonTip::kCloseOnKeyDown);
  EXPECT_FALSE(balloon.GetOptions() & CBalloonTip::kDelayClose);
  EXPECT_TRUE(kwtest::WaitFor([&] { return balloon.GetWindow() == nullptr; }));
}

TEST_F(BalloonTipTest, NoOwnerWindowCreatesNothing) {
  frame->Destroy();
  // Keeps TearDown from destroying the frame a second time.
  frame = nullptr;
  // Destroy only schedules the deletion of a top-level window, so events must run before the list
  // is empty. With a null parent the result is meaningful only when no top-level window remains.
  if (!kwtest::WaitFor([] { return wxTopLevelWindows.IsEmpty(); }))
    GTEST_SKIP() << "another test left a window open";
  CBalloonTip balloon;
  EXPECT_FALSE(balloon.CreateTip("None", "No owner", {40, 40}, 0, nullptr, "", 0));
  EXPECT_EQ(balloon.GetWindow(), nullptr);
}

// Pointer-driving cases: a real click anywhere, the delayed close and the close button.
class UiBalloonTip : public BalloonTipTest {
 protected:
  // Replaces the base SetUp instead of extending it, so the display check is repeated; TearDown is
  // inherited. The frame goes to a place where simulated clicks can reach it.
  void SetUp() override {
    if (!kwtest::HaveDisplay()) GTEST_SKIP() << "needs a display";
    frame = new wxFrame(nullptr, wxID_ANY, "balloon", wxPoint(kwtest::UiWindowLeft() - 20, 500), wxSize(300, 200));
    panel = new wxPanel(frame, wxID_ANY, wxPoint(10, 10), wxSize(100, 60));
    ASSERT_TRUE(kwtest::ShowOnScreen(frame));
  }
  void ClickAt(const wxPoint& screen) {
    wxUIActionSimulator sim;
    sim.MouseMove(screen);
    // The simulated move reaches the pointer with a delay, and a press sent too early would land
    // at the old place. The result of the wait is ignored: after two seconds the click is sent
    // anyway.
    kwtest::WaitFor([&] { return wxGetMousePosition() == screen; }, std::chrono::seconds(2));
    sim.MouseDown();
    sim.MouseUp();
  }
};

TEST_F(UiBalloonTip, ButtonReleaseAnywhereClosesAndReleasesTheMouse) {
  CBalloonTip balloon;
  ASSERT_TRUE(balloon.CreateTip("Click", "Click anywhere", {50, 50},
                                CBalloonTip::kCloseOnLButtonUp, panel, "", 0));
  ASSERT_TRUE(kwtest::WaitUntilOnScreen(balloon.GetWindow()));
  // The point lies in the frame but outside the panel, which ends at (110, 70), so the release
  // does not have to hit the anchor window.
  ClickAt(frame->ClientToScreen(wxPoint(250, 150)));
  EXPECT_TRUE(kwtest::WaitFor([&] { return balloon.GetWindow() == nullptr; }));
  // A capture left behind would keep sending mouse input to one window after the balloon is gone.
  EXPECT_EQ(wxWindow::GetCapture(), nullptr);
}

TEST_F(UiBalloonTip, DelayedCloseStartsTheTimeoutAtTheFirstRelease) {
  CBalloonTip balloon;
  ASSERT_TRUE(balloon.CreateTip("Later", "Closes a little later", {50, 50},
                                CBalloonTip::kDelayClose | CBalloonTip::kCloseOnLButtonUp, panel,
                                "", 200));
  ASSERT_TRUE(kwtest::WaitUntilOnScreen(balloon.GetWindow()));
  EXPECT_FALSE(balloon.IsTimeoutArmed());
  ClickAt(frame->ClientToScreen(wxPoint(250, 150)));
  ASSERT_TRUE(kwtest::WaitFor([&] { return balloon.IsTimeoutArmed(); }));
  // The first release has armed the timeout but must not close the window by itself.
  EXPECT_TRUE(balloon.GetWindow());
  EXPECT_TRUE(kwtest::WaitFor([&] { return balloon.GetWindow() == nullptr; }));
  EXPECT_EQ(wxWindow::GetCapture(), nullptr);
}

TEST_F(UiBalloonTip, CloseButtonClickCloses) {
  CBalloonTip balloon;
  ASSERT_TRUE(balloon.CreateTip("Close me", "With a close button", {50, 50},
                                CBalloonTip::kShowCloseButton, panel, "", 0));
  wxWindow* window = balloon.GetWindow();
  ASSERT_TRUE(kwtest::WaitUntilOnScreen(window));
  // The button rectangle is relative to the client rectangle, which is itself offset within the
  // window; both offsets are needed before converting to screen coordinates.
  const wxPoint inButton = balloon.GetClientRect().GetTopLeft() +
                           balloon.GetCloseButtonRect().GetPosition() + wxPoint(4, 4);
  ClickAt(window->ClientToScreen(inButton));
  EXPECT_TRUE(kwtest::WaitFor([&] { return balloon.GetWindow() == nullptr; }));
}

}  // namespace
