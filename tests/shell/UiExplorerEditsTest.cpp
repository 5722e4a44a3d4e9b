// The Project Explorer and the Object Browser in kws60, driven by the pointer and the keyboard:
// a rename in the tree, a lock from the tree's menu and a flip of a flag in the browser are each
// one undo step that Ctrl+Z takes back, and each marks the project modified.
#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <string>

#include "document/DesignDoc.h"
#include "objects/DesignObjectFactory.h"
#include "objects/QXEvent.h"
#include "shell/CommandBars.h"
#include "shell/CommandIds.h"
#include "shell/ObjectBrowser.h"
#include "shell/ProjectExplorer.h"
#include "tests/common/GuiTest.h"
#include "tests/shell/ShellFixture.h"

namespace {

constexpr const char* kStartup = "Button.SetText(\"Play\", \"Go on\")";

// The demo project with a button "Play" on its first page, named in the project's first event.
class UiExplorerEdits : public kwtest::DemoProjectShellFixture {
 protected:
  CMainFrame* StartWithButton() {
    CMainFrame* frame = Start();
    if (!frame) return nullptr;
    frame->SetSize(kwtest::UiWindowLeft() - 300, 40, 810, 700);
    auto button = CreateObjectOfType(DOT_BUTTON);
    button->Name = "Play";
    button->Left = 40, button->Top = 40, button->Right = 160, button->Bottom = 80;
    button->RebuildEvents();
    Doc().GetPage(0)->Objects.push_back(std::move(button));
    EXPECT_FALSE(Doc().m_projectInfo.Events.empty());
    if (!Doc().m_projectInfo.Events.empty()) Doc().m_projectInfo.Events.front()->Script = kStartup;
    Doc().SetCurrentPage(0, true);
    Doc().Frame().UpdateProjectExplorer(0);
    Doc().Frame().RefreshObjectBrowser();
    Doc().SetModifiedFlag(false);
    frame->Raise();
    return frame;
  }
  CKivraBaseObject* Object(const std::string& name) {
    return Doc().GetPage(0)->FindObjectByName(name);
  }
  std::string Startup() { return Doc().m_projectInfo.Events.front()->Script; }
  std::string NewestStep() {
    return Doc().GetUndoList().empty() ? "" : Doc().GetUndoList().front()->UndoName;
  }
  static bool PointAt(const wxPoint& target) {
    wxUIActionSimulator().MouseMove(target);
    return kwtest::WaitFor([&] { return wxGetMousePosition() == target; });
  }
  // Right-clicks the object's item in the explorer's tree.
  void RightClickItem(CKWSProjectExplorerdWnd& explorer, const std::string& name) {
    CKWSProjectExplorerTree& tree = *explorer.GetTree();
    const wxTreeItemId item = tree.FindItem(tree.GetRootItem(), name, kNodeObject);
    ASSERT_TRUE(item.IsOk()) << name;
    tree.EnsureVisible(item);
    wxRect r;
    ASSERT_TRUE(kwtest::WaitFor([&] { return tree.GetBoundingRect(item, r, true); }));
    ASSERT_TRUE(PointAt(tree.ClientToScreen(wxPoint(r.x + r.width / 2, r.y + r.height / 2))));
    wxUIActionSimulator().MouseClick(wxMOUSE_BTN_RIGHT);
  }
  // The explorer's context menus choose the entry with the command, as the author's click on
  // it would: the frame receives the entry's menu event while the menu is up.
  void ChooseFromMenus(CMainFrame& frame, CKWSProjectExplorerdWnd& explorer, int command) {
    explorer.trackMenu = [&frame, command, this](wxMenu& menu, const wxPoint&, bool) {
      ++menus;
      if (!menu.FindItem(ToWxId(command))) return 0;
      wxCommandEvent chosen(wxEVT_MENU, ToWxId(command));
      chosen.SetEventObject(&menu);
      frame.ProcessWindowEvent(chosen);
      return 0;
    };
  }
  static void PressUndo(wxWindow& focus) {
    focus.SetFocus();
    ASSERT_TRUE(kwtest::WaitFor([&] { return wxWindow::FindFocus() == &focus; }));
    wxUIActionSimulator().Char('z', wxMOD_CONTROL);
  }

  int menus = 0;
};

TEST_F(UiExplorerEdits, ARenameInTheTreeIsOneStepThatUndoTakesBackWithItsScripts) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = StartWithButton();
  ASSERT_TRUE(frame);
  CKWSProjectExplorerdWnd* explorer = GetProjectExplorer(*frame);
  ASSERT_TRUE(explorer);
  CKWSProjectExplorerTree& tree = *explorer->GetTree();
  ChooseFromMenus(*frame, *explorer, cmd::kExplorerRenameObject);
  RightClickItem(*explorer, "Play");
  ASSERT_TRUE(kwtest::WaitFor([&] { return tree.GetEditControl() != nullptr; }));
  wxTextCtrl* edit = tree.GetEditControl();
  EXPECT_EQ(edit->GetValue(), "Play");
  edit->SetFocus();
  edit->SelectAll();
  ASSERT_TRUE(kwtest::WaitFor([&] { return wxWindow::FindFocus() == edit; }));
  wxUIActionSimulator sim;
  sim.Text("Start");
  sim.Char(WXK_RETURN);

  ASSERT_TRUE(kwtest::WaitFor([&] { return Object("Start") != nullptr; }));
  EXPECT_EQ(Startup(), "Button.SetText(\"Start\", \"Go on\")");
  EXPECT_TRUE(Doc().IsModified()) << "a rename that is not saved is lost on close";
  const size_t steps = Doc().GetUndoList().size();
  EXPECT_EQ(NewestStep(), "Button Properties");

  PressUndo(tree);
  ASSERT_TRUE(kwtest::WaitFor([&] { return Object("Play") != nullptr; }));
  EXPECT_EQ(Object("Start"), nullptr);
  EXPECT_EQ(Startup(), kStartup);
  EXPECT_EQ(Doc().GetUndoList().size(), steps - 1);
  EXPECT_TRUE(kwtest::WaitFor(
      [&] { return tree.FindItem(tree.GetRootItem(), "Play", kNodeObject).IsOk(); }));
}

TEST_F(UiExplorerEdits, LockingFromTheTreesMenuIsOneStepThatUndoTakesBack) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = StartWithButton();
  ASSERT_TRUE(frame);
  CKWSProjectExplorerdWnd* explorer = GetProjectExplorer(*frame);
  ASSERT_TRUE(explorer);
  ChooseFromMenus(*frame, *explorer, cmd::kLock);
  RightClickItem(*explorer, "Play");
  ASSERT_TRUE(kwtest::WaitFor([&] { return Object("Play")->Locked == 1; }));
  EXPECT_EQ(menus, 1);
  EXPECT_TRUE(Doc().IsModified());
  EXPECT_EQ(NewestStep(), "lock object(s)");

  PressUndo(*explorer->GetTree());
  EXPECT_TRUE(kwtest::WaitFor([&] { return Object("Play")->Locked == 0; }));
}

TEST_F(UiExplorerEdits, AFlipInTheObjectBrowserIsOneStepThatUndoTakesBack) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = StartWithButton();
  ASSERT_TRUE(frame);
  frame->ShowPane(pane::kObjectBrowser, true);
  CObjectBrowserPane* browser = GetObjectBrowser(*frame);
  ASSERT_TRUE(browser);
  CObjectBrowserList& list = *browser->GetList();
  ASSERT_TRUE(kwtest::WaitFor([&] { return list.GetItemCount() == 1 && list.IsShownOnScreen(); }));
  const size_t steps = Doc().GetUndoList().size();

  // A double-click on the row's lock icon.
  const wxRect row = list.GetItemRect(0);
  ASSERT_TRUE(PointAt(list.ClientToScreen(wxPoint(25, row.y + row.height / 2))));
  wxUIActionSimulator().MouseDblClick();
  ASSERT_TRUE(kwtest::WaitFor([&] { return Object("Play")->Locked == 1; }));
  EXPECT_TRUE(Doc().IsModified());
  EXPECT_EQ(NewestStep(), "lock object(s)");
  EXPECT_EQ(Doc().GetUndoList().size(), steps + 1);

  // The list runs the Undo key itself.
  PressUndo(list);
  ASSERT_TRUE(kwtest::WaitFor([&] { return Object("Play")->Locked == 0; }));
  EXPECT_EQ(Doc().GetUndoList().size(), steps);
  // The page was put back as it was: the list shows its object again.
  EXPECT_TRUE(kwtest::WaitFor([&] { return list.Rows() == std::vector{Object("Play")}; }));

  // Flipped again, and Ctrl let go before the Z: still Undo, not a key lost.
  list.DoubleClickAt(wxPoint(25, row.y + row.height / 2));
  ASSERT_TRUE(kwtest::WaitFor([&] { return Object("Play")->Locked == 1; }));
  ASSERT_EQ(Doc().GetUndoList().size(), steps + 1);
  list.SetFocus();
  ASSERT_TRUE(kwtest::WaitFor([&] { return wxWindow::FindFocus() == &list; }));
  wxUIActionSimulator keys;
  keys.KeyDown(WXK_CONTROL);
  keys.KeyDown('z', wxMOD_CONTROL);
  keys.KeyUp(WXK_CONTROL);
  keys.KeyUp('z');
  EXPECT_TRUE(kwtest::WaitFor([&] { return Object("Play")->Locked == 0; }));
  EXPECT_EQ(Doc().GetUndoList().size(), steps);
}

}  // namespace
