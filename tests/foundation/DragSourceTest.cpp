#include <gtest/gtest.h>

#include <chrono>

#include <wx/dataobj.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "foundation/DragSource.h"
#include "tests/common/GuiTest.h"
#include "tests/common/OnScreen.h"

namespace {

using Clock = std::chrono::steady_clock;

// A drag held over the screen, with the button still down, ends at once on a cancel: the end of
// the session does not wait for the person to let go.
TEST(UiDragSource, ACancelEndsAHeldDragAtOnce) {
  KW_REQUIRE_DISPLAY();
  EXPECT_FALSE(CancelRunningDrag());
  auto* frame = new wxFrame(nullptr, wxID_ANY, "Drag", wxPoint(kwtest::UiWindowLeft(), 60),
                            wxSize(400, 300));
  ASSERT_TRUE(kwtest::ShowOnScreen(frame));
  bool started = false, ended = false, forced = false;
  wxDragResult result = wxDragError;
  Clock::time_point cancelled;
  wxTimer canceller;
  canceller.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (cancelled == Clock::time_point()) {
      if (CancelRunningDrag()) cancelled = Clock::now();
    } else if (Clock::now() - cancelled > std::chrono::seconds(5)) {
      // Still held: the button is let go so that the test fails instead of hanging.
      forced = true;
      canceller.Stop();
      wxUIActionSimulator().MouseUp();
    }
  });
  frame->Bind(wxEVT_MOTION, [&](wxMouseEvent& event) {
    if (!event.LeftIsDown() || started) return;
    started = true;
    wxTextDataObject data("dragged");
    wxDropSource source(data, frame);
    canceller.Start(50);
    result = RunDrag(source, wxDrag_CopyOnly);
    ended = true;
  });
  wxUIActionSimulator sim;
  const wxPoint from = frame->ClientToScreen(wxPoint(100, 100));
  sim.MouseMove(from);
  ASSERT_TRUE(kwtest::WaitFor([&] { return wxGetMousePosition() == from; }));
  sim.MouseDown();
  for (int step = 1; step <= 40 && !ended; ++step) {
    sim.MouseMove(from + wxPoint(step * 4, step * 2));
    kwtest::WaitFor([&] { return ended || wxGetMousePosition() == from + wxPoint(step * 4, step * 2); });
  }
  EXPECT_TRUE(kwtest::WaitFor([&] { return ended; }));
  sim.MouseUp();
  EXPECT_TRUE(started);
  ASSERT_TRUE(ended) << "the drag is still running";
  EXPECT_FALSE(forced) << "the drag ended only when the button was let go";
  EXPECT_NE(result, wxDragCopy);
  EXPECT_LT(Clock::now() - cancelled, std::chrono::seconds(3));
  EXPECT_FALSE(CancelRunningDrag());
  canceller.Stop();
  frame->Destroy();
}

}  // namespace
