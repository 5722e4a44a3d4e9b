/*
 * Tests a splitter with two stacked panes in a real window. Panes are created by class and
 * announced to the parent before they have a native window, then placed with a gap between them
 * that the mouse can drag. The second test destroys the splitter in the middle of such a drag.
 */
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

#include "foundation/DialogSplitter.h"
#include "tests/common/GuiTest.h"
#include "tests/common/OnScreen.h"

namespace {

// The splitter creates panes from their class information, which requires a default constructor
// and the dynamic class macros.
class TestPane : public wxPanel {
 public:
  TestPane() = default;
  wxDECLARE_DYNAMIC_CLASS(TestPane);
};
wxIMPLEMENT_DYNAMIC_CLASS(TestPane, wxPanel);

TEST(UiDialogSplitter, PanesArePreparedPlacedAndResizedByDraggingTheGap) {
  KW_REQUIRE_DISPLAY();
  auto* frame = new wxFrame(nullptr, wxID_ANY, "split", wxPoint(kwtest::UiWindowLeft(), 420), wxSize(400, 400));
  auto* host = new wxPanel(frame);
  auto* splitter = new CDialogSplitterWnd;
  ASSERT_TRUE(splitter->CreateStatic(host, 2, 1, wxID_ANY, wxPoint(0, 0), wxSize(300, 300)));
  std::vector<bool> preparedWithoutWindow;
  host->Bind(EVT_SPLITTER_PREPARE_PANE, [&](wxCommandEvent& e) {
    preparedWithoutWindow.push_back(static_cast<wxWindow*>(e.GetClientData())->GetHandle() == nullptr);
  });
  ASSERT_TRUE(splitter->CreateDialogPane(0, 0, wxCLASSINFO(TestPane), 0, 120, 1394));
  ASSERT_TRUE(splitter->CreateDialogPane(1, 0, wxCLASSINFO(TestPane), 0, 0, 1393));
  // Row 2 does not exist in a splitter of two rows. The call fails and sends no prepare event, as
  // the two recorded entries show.
  EXPECT_FALSE(splitter->CreateDialogPane(2, 0, wxCLASSINFO(TestPane), 0, 0, 1));
  EXPECT_EQ(preparedWithoutWindow, (std::vector<bool>{true, true}));
  EXPECT_EQ(splitter->GetPane(1, 0)->GetId(), CDialogSplitterWnd::kFirstPaneId + 16);
  EXPECT_EQ(splitter->GetPaneTemplate(1, 0), 1393);
  EXPECT_EQ(splitter->GetPane(0, 0)->GetRect(), wxRect(0, 0, 300, 120));
  // The gap is 6 pixels high, so the second pane starts at 120 + 6 and takes the remaining 300 -
  // 126 = 174.
  EXPECT_EQ(splitter->GetPane(1, 0)->GetRect(), wxRect(0, 126, 300, 174));

  ASSERT_TRUE(kwtest::ShowOnScreen(frame));
  wxUIActionSimulator sim;
  // y = 122 lies in the gap from 120 to 126. Dragging 40 pixels down makes the first row 160 high
  // and puts the second pane at 166.
  sim.MouseMove(splitter->ClientToScreen(wxPoint(150, 122)));
  sim.MouseDown();
  sim.MouseMove(splitter->ClientToScreen(wxPoint(150, 162)));
  sim.MouseUp();
  // The drag ends with the button's release, which may come after the last move was handled.
  ASSERT_TRUE(kwtest::WaitFor(
      [&] { return splitter->GetRowHeight(0) == 160 && !splitter->HasCapture(); }));
  EXPECT_EQ(splitter->GetPane(1, 0)->GetPosition().y, 166);
  frame->Destroy();
}

TEST(UiDialogSplitter, DestroyedWhileDraggingReleasesTheMouse) {
  KW_REQUIRE_DISPLAY();
  auto* frame = new wxFrame(nullptr, wxID_ANY, "split", wxPoint(kwtest::UiWindowLeft(), 420), wxSize(400, 400));
  auto* splitter = new CDialogSplitterWnd;
  ASSERT_TRUE(splitter->CreateStatic(frame, 2, 1, wxID_ANY, wxPoint(0, 0), wxSize(300, 300)));
  ASSERT_TRUE(splitter->CreateDialogPane(0, 0, wxCLASSINFO(TestPane), 0, 120, 1));
  ASSERT_TRUE(splitter->CreateDialogPane(1, 0, wxCLASSINFO(TestPane), 0, 0, 2));
  ASSERT_TRUE(kwtest::ShowOnScreen(frame));
  wxUIActionSimulator sim;
  sim.MouseMove(splitter->ClientToScreen(wxPoint(150, 122)));
  sim.MouseDown();
  ASSERT_TRUE(kwtest::WaitFor([&] { return splitter->HasCapture(); }));
  splitter->Destroy();
  // Checked straight after Destroy, with no events handled in between, so the capture must be
  // given up during that call.
  EXPECT_EQ(wxWindow::GetCapture(), nullptr);
  // Releases the simulated button, which would otherwise stay down for the tests that follow.
  sim.MouseUp();
  frame->Destroy();
}

}  // namespace
