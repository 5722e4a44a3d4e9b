// The drag-reorder list under a real pointer: a drag takes the mouse capture once and gives it
// back on every way it ends (release, Escape, the capture taken away, the window closed), and
// only a release over the list moves the row.
#include <gtest/gtest.h>

#include <wx/dc.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

#include <string>
#include <vector>

#include "resources/DragListCtrl.h"
#include "tests/common/GuiTest.h"

using kwtest::WaitFor;

namespace {

class CLetterList : public CDragListCtrl {
 public:
  explicit CLetterList(wxWindow* parent) : CDragListCtrl(parent, wxID_ANY, wxLB_MULTIPLE) {
    SetItemCount(rows.size());
  }
  std::string Order() const {
    std::string s;
    for (const auto& r : rows) s += r;
    return s;
  }
  std::vector<std::string> rows{"A", "B", "C", "D", "E"};
  std::vector<std::pair<int, int>> moves;  // (drop, dragged) as OnRowMoved heard them

 protected:
  void OnRowMoved(int dropIndex, int startIndex) override {
    moves.emplace_back(dropIndex, startIndex);
    std::vector<std::vector<std::string>> texts;
    for (const auto& r : rows) texts.push_back({r});
    MoveDraggedRow(texts, DragListMove(int(rows.size()), startIndex, dropIndex), 1);
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = texts[i][0];
    Refresh();
  }

 private:
  void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override {
    dc.DrawText(rows[n], rect.x + 4, rect.y + 2);
  }
  wxCoord OnMeasureItem(size_t) const override { return 22; }
};

class UiDragList : public ::testing::Test {
 protected:
  void SetUp() override {
    KW_REQUIRE_DISPLAY();
    frame = new wxFrame(nullptr, wxID_ANY, "Drag list", wxPoint(kwtest::UiWindowLeft(), 60),
                        wxSize(240, 200));
    list = new CLetterList(frame);
    frame->Show();
    frame->Raise();
    ASSERT_TRUE(WaitFor([&] { return list->IsShownOnScreen() && list->GetClientSize().y > 100; }));
    // A window manager places the frame once it is mapped, then activates it.
    ASSERT_TRUE(WaitFor([&] { return frame->IsActive(); }));
  }
  void TearDown() override {
    wxUIActionSimulator().MouseUp();
    if (frame) frame->Destroy();
    WaitFor([] { return wxTopLevelWindows.empty(); });
  }
  wxPoint RowCentre(int row) const {
    const wxRect r = list->GetItemRect(size_t(row));
    return list->ClientToScreen(wxPoint(r.x + 30, r.y + r.height / 2));
  }
  static bool PointAt(const wxPoint& at) {
    wxUIActionSimulator().MouseMove(at);
    return WaitFor([&] { return wxGetMousePosition() == at; });
  }
  // Presses on row from and moves, in steps, over row to; the button stays down.
  void StartDrag(int from, int to) {
    ASSERT_TRUE(PointAt(RowCentre(from)));
    wxUIActionSimulator sim;
    sim.MouseDown();
    ASSERT_TRUE(WaitFor([&] { return wxGetMouseState().LeftIsDown(); }));
    const wxPoint a = RowCentre(from), b = RowCentre(to);
    for (int step = 1; step <= 6; ++step)
      ASSERT_TRUE(PointAt(a + wxPoint(0, (b.y - a.y) * step / 6)));
    ASSERT_TRUE(WaitFor([&] { return list->IsDragging() && list->DropRow() == to; }));
    EXPECT_EQ(wxWindow::GetCapture(), list);
  }

  wxFrame* frame = nullptr;
  CLetterList* list = nullptr;
};

TEST_F(UiDragList, AReleaseOverTheListMovesTheRowAndGivesTheCaptureBack) {
  StartDrag(0, 3);
  // The row under the pointer shows selected while dragging.
  EXPECT_TRUE(list->IsSelected(3));
  wxUIActionSimulator().MouseUp();
  ASSERT_TRUE(WaitFor([&] { return !list->moves.empty(); }));
  EXPECT_EQ(list->moves, (std::vector<std::pair<int, int>>{{3, 0}}));
  EXPECT_EQ(list->Order(), "BCADE");
  EXPECT_FALSE(list->IsDragging());
  EXPECT_EQ(wxWindow::GetCapture(), nullptr);

  // Dragged up, the row goes in front of the row under the pointer.
  StartDrag(4, 1);
  wxUIActionSimulator().MouseUp();
  ASSERT_TRUE(WaitFor([&] { return list->moves.size() == 2; }));
  EXPECT_EQ(list->Order(), "BECAD");
  EXPECT_EQ(wxWindow::GetCapture(), nullptr);
}

TEST_F(UiDragList, EscapeOrALostCaptureEndsTheDragWithoutAMove) {
  for (const bool escape : {true, false}) {
    SCOPED_TRACE(escape ? "Escape" : "capture lost");
    StartDrag(1, 4);
    // The press gave the list the keyboard.
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == list; }));
    // The system ends the drag's grab when the list goes from the screen.
    if (escape)
      wxUIActionSimulator().Char(WXK_ESCAPE);
    else
      list->Hide();
    ASSERT_TRUE(WaitFor([&] { return !list->IsDragging(); }));
    list->Show();
    EXPECT_EQ(wxWindow::GetCapture(), nullptr);
    // The rows show the selection they had before the drag.
    EXPECT_TRUE(list->IsSelected(1));
    EXPECT_FALSE(list->IsSelected(4));
    wxUIActionSimulator().MouseUp();
    ASSERT_TRUE(WaitFor([&] { return !wxGetMouseState().LeftIsDown(); }));
    // The release the server reported is in the queue: it reaches the list.
    for (int i = 0; i < 3; ++i) wxTheApp->Yield(true);
    EXPECT_TRUE(list->moves.empty());
    EXPECT_EQ(list->Order(), "ABCDE");
  }
}

TEST_F(UiDragList, AReleaseOutsideTheListMovesNothing) {
  StartDrag(0, 2);
  const wxRect outside = frame->GetScreenRect();
  ASSERT_TRUE(PointAt(wxPoint(outside.GetLeft() - 40, outside.GetTop() + 60)));
  wxUIActionSimulator().MouseUp();
  ASSERT_TRUE(WaitFor([&] { return !list->IsDragging(); }));
  EXPECT_TRUE(list->moves.empty());
  EXPECT_EQ(list->Order(), "ABCDE");
  EXPECT_EQ(wxWindow::GetCapture(), nullptr);
}

TEST_F(UiDragList, AWindowClosedDuringADragTakesItsCaptureWithIt) {
  StartDrag(0, 2);
  // The toolkit asserts when a window goes while it holds the capture.
  frame->Destroy();
  frame = nullptr;
  ASSERT_TRUE(WaitFor([] { return wxTopLevelWindows.empty(); }));
  EXPECT_EQ(wxWindow::GetCapture(), nullptr);
}

}  // namespace
