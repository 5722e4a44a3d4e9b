#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <wx/image.h>
#include <wx/uiaction.h>

#include "tests/common/OnScreen.h"
#include "tests/resources/PointerDrag.h"
#include "tests/resources/ShellListFixture.h"
#include "tests/shell/ScreenGrab.h"

namespace fs = std::filesystem;
using kwtest::WaitFor;

namespace {

class UiShellListTest : public kwtest::ShellListFixture {
 protected:
  // The screen centre of a row of a list.
  static wxPoint RowCentre(CShellListCtrl* l, int row) {
    wxRect rect;
    l->GetItemRect(row, rect, wxLIST_RECT_LABEL);
    return l->ClientToScreen(wxPoint(rect.x + std::min(rect.width / 2, 30), rect.y + rect.height / 2));
  }
  void Key(int key) {
    wxUIActionSimulator sim;
    sim.Char(key);
    wxTheApp->Yield(true);
  }
};

TEST_F(UiShellListTest, EnterOpensAFolderAndBackspaceGoesUp) {
  MakeList(CShellListCtrl::kViewDetails, kwtest::UiWindowLeft());
  list->SetFolder(folder.string());
  ASSERT_TRUE(WaitFilled(1));
  ASSERT_TRUE(WaitFor([this] { return frame->IsShownOnScreen(); }));
  list->SetFocus();
  list->SelectRow(RowOf("Sub"));
  Key(WXK_RETURN);
  ASSERT_TRUE(WaitFilled(2));
  EXPECT_EQ(list->GetFolderPath(), (folder / "Sub").string());
  Key(WXK_BACK);
  ASSERT_TRUE(WaitFilled(3));
  EXPECT_EQ(list->GetFolderPath(), folder.string());
  EXPECT_EQ(list->GetFirstSelectedItem()->m_strName, "Sub");
}

// In each of the drawn views: a click selects, an arrow key moves on to the next name, Enter
// opens a folder; a screenshot of each view goes to artifacts/ for review.
TEST_F(UiShellListTest, DrawnViewsSelectByPointerAndKeysAndEnterOpensAFolder) {
  const char* exts[] = {".png", ".txt", ".lua", ".mp3", ".htm"};
  for (int i = 0; i < 40; ++i)
    kwtest::WriteFile(folder / ("photo" + std::to_string(10 + i) + exts[i % 5]), "x");
  fs::create_directory(folder / "A folder with a rather long name");
  struct View {
    int view;
    int nextKey;  // the key to the next name
    const char* shot;
  } views[] = {{CShellListCtrl::kViewIcons, WXK_RIGHT, "shelllist_large_icons.png"},
               {CShellListCtrl::kViewSmallIcons, WXK_RIGHT, "shelllist_small_icons.png"},
               {CShellListCtrl::kViewList, WXK_DOWN, "shelllist_list.png"}};
  for (const View& v : views) {
    SCOPED_TRACE(v.shot);
    if (frame) frame->Destroy();
    frame = nullptr;
    MakeList(v.view, kwtest::UiWindowLeft());
    list->SetFolder(folder.string());
    ASSERT_TRUE(WaitFilled(1));
    ASSERT_TRUE(WaitFor([this] { return frame->IsShownOnScreen(); }));
    const int a = RowOf("a.txt");
    wxUIActionSimulator sim;
    sim.MouseMove(RowCentre(list, a));
    ASSERT_TRUE(WaitFor([&] { return wxGetMouseState().GetPosition() == RowCentre(list, a); }));
    sim.MouseClick();
    ASSERT_TRUE(WaitFor([&] { return list->FirstSelectedRow() == a; }));
    Key(v.nextKey);
    ASSERT_TRUE(WaitFor([&] { return list->FirstSelectedRow() == a + 1; }));
    EXPECT_EQ(list->GetFirstSelectedItem()->m_strName, "b.png");
    // Shift extends the selection from the row the arrow went to.
    sim.Char(v.nextKey, wxMOD_SHIFT);
    std::vector<std::string> selected;
    ASSERT_TRUE(WaitFor([&] {
      list->GetSelectedPaths(&selected);
      return selected.size() == 2;
    }));
    EXPECT_EQ(selected[0], (folder / "b.png").string());

    frame->Update();
    WaitFor([] { return false; }, std::chrono::milliseconds(150));
    kwtest::SaveScreenArtifact(frame->GetScreenRect(), v.shot);

    const int sub = RowOf("Sub");
    sim.MouseMove(RowCentre(list, sub));
    ASSERT_TRUE(WaitFor([&] { return wxGetMouseState().GetPosition() == RowCentre(list, sub); }));
    sim.MouseClick();
    ASSERT_TRUE(WaitFor([&] { return list->FirstSelectedRow() == sub; }));
    list->GetSelectedPaths(&selected);
    EXPECT_EQ(selected.size(), 1u);
    Key(WXK_RETURN);
    ASSERT_TRUE(WaitFilled(2));
    EXPECT_EQ(list->GetFolderPath(), (folder / "Sub").string());
  }
}

TEST_F(UiShellListTest, AFileDraggedOntoTheListIsCopiedAndDeleteTrashesIt) {
  const fs::path source = root / "source";
  fs::create_directory(source);
  const std::string name = "kw-dragged-" + root.filename().string() + ".txt";
  kwtest::WriteFile(source / name, "dragged");
  MakeList(CShellListCtrl::kViewDetails, kwtest::UiWindowLeft());
  CShellListCtrl* target = list;
  // The source: a second list beside the first in the same frame.
  auto* from = new CShellListCtrl(frame, wxID_ANY);
  frame->GetSizer()->Add(from, 1, wxEXPAND);
  frame->Layout();
  from->SetFolder(source.string());
  target->SetFolder(folder.string());
  ASSERT_TRUE(WaitFor([&] { return !from->IsFilling() && from->FillCount() == 1; }));
  ASSERT_TRUE(WaitFilled(1));
  const int row = from->Model().Find(name, true);
  ASSERT_GE(row, 0);
  from->SelectRow(row);

  // The lists settle in their places (and the report view under its header) after the frame is
  // shown: the press must land on the row where it is drawn once they have.
  ASSERT_TRUE(kwtest::WaitUntilOnScreen(from));
  wxPoint start = RowCentre(from, row);
  int unchanged = 0;
  ASSERT_TRUE(WaitFor([&] {
    const wxPoint now = RowCentre(from, row);
    unchanged = now == start ? unchanged + 1 : 0;
    start = now;
    return unchanged >= 10;
  }));
  wxRect targetRect = target->GetScreenRect();
  const wxPoint end(targetRect.x + targetRect.width / 2, targetRect.y + targetRect.height - 20);
  // The drag runs an event loop of its own that holds back our timers.
  std::thread pointer([start, end] { kwtest::DragPointer(start, end); });
  const bool copied = WaitFor([&] { return fs::exists(folder / name); });
  pointer.join();
  ASSERT_TRUE(copied);
  EXPECT_TRUE(fs::exists(source / name));  // copied, not moved
  ASSERT_TRUE(WaitFor([&] { return !target->IsFilling() && target->Model().Find(name, true) >= 0; }));

  target->SetFocus();
  target->SelectRow(target->Model().Find(name, true));
  answers.answers = {platform::MessageAnswer::Yes};
  Key(WXK_DELETE);
  ASSERT_TRUE(WaitFor([&] { return !fs::exists(folder / name); }));
  EXPECT_TRUE(fs::exists(kwtest::TrashedFile(name)));
  kwtest::ForgetTrashed(name);
  ASSERT_TRUE(WaitFor([&] { return !target->IsFilling() && target->Model().Find(name, true) < 0; }));
}

}  // namespace
