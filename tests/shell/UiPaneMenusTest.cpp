// kws60's Project Size pane and Object Browser under a real pointer: the pane's right-click menu
// counts the project again and opens the preferences at the project-size page, and a row of the
// Object Browser dragged onto another moves its object in the page's order as one undo step.
// A toolkit assertion (an item id out of the toolkit's range, a second mouse capture) fails
// the test.
#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "document/DesignDoc.h"
#include "foundation/ProjectSizeMeter.h"
#include "objects/DesignObjectFactory.h"
#include "platform/profile/Profile.h"
#include "settings/prefs/PreferencesDlg.h"
#include "settings/prefs/PrefsPages.h"
#include "shell/CommandIds.h"
#include "shell/ObjectBrowser.h"
#include "tests/common/GuiTest.h"
#include "tests/common/PopupMenuChooser.h"
#include "tests/shell/ShellFixture.h"

namespace fs = std::filesystem;
using kwtest::WaitFor;

namespace {

class UiPaneMenus : public kwtest::DemoProjectShellFixture {
 protected:
  void TearDown() override {
    wxUIActionSimulator().MouseUp();
    PreferencesDialogRunner() = savedPreferences;
    DemoProjectShellFixture::TearDown();
  }
  CMainFrame* StartOnTheRight() {
    CMainFrame* frame = Start();
    if (!frame) return nullptr;
    frame->SetSize(kwtest::UiWindowLeft() - 300, 40, 810, 700);
    frame->Raise();
    // A window manager places the frame once it is mapped, then activates it.
    EXPECT_TRUE(WaitFor([&] { return frame->IsActive(); }));
    return frame;
  }
  static bool PointAt(const wxPoint& at) {
    wxUIActionSimulator().MouseMove(at);
    return WaitFor([&] { return wxGetMousePosition() == at; });
  }
  // Asks the window for its context menu at its client point, as the toolkit does on a
  // right-click, and chooses command from the menu that comes up; false when no menu came or
  // the command could not be chosen. (Under the test display the pane's window does not get the
  // pointer's button presses that its frame's other windows get.)
  static bool ChooseFromMenuAt(wxWindow& window, const wxPoint& point, int command,
                               std::vector<int>* shown = nullptr) {
    kwtest::CPopupMenuChooser chooser(command);
    const wxPoint screen = window.ClientToScreen(point);
    if (!PointAt(screen)) return false;
    window.CallAfter([&window, screen] {
      wxContextMenuEvent ask(wxEVT_CONTEXT_MENU, window.GetId(), screen);
      ask.SetEventObject(&window);
      window.GetEventHandler()->ProcessEvent(ask);
    });
    if (!WaitFor([&] { return chooser.closed; })) return false;
    if (shown) *shown = chooser.Commands();
    return chooser.chose;
  }
  std::function<int(CPreferencesDlg&)> savedPreferences = PreferencesDialogRunner();
};

TEST_F(UiPaneMenus, TheSizePaneMenuCountsTheProjectAgainAndOpensItsPreferencesPage) {
  KW_REQUIRE_DISPLAY();
  // Only the menu's Refresh counts: no watch on the folder.
  ASSERT_TRUE(platform::profile::WriteInt("Threads", "NoWatchThreads", 1));
  CMainFrame* frame = StartOnTheRight();
  ASSERT_TRUE(frame);
  CProjectSizeMeter* meter = frame->GetSizeMeter();
  ASSERT_TRUE(meter);
  ASSERT_TRUE(WaitFor([&] { return meter->IsShownOnScreen() && meter->GetClientSize().x > 40; }));
  const std::string base = frame->GetProjectBaseFolder();
  ASSERT_FALSE(base.empty());
  fs::create_directories(base);
  std::ofstream(base + "/big.bin", std::ios::binary) << std::string(3 << 20, 'x');
  EXPECT_NE(meter->GetSize(), 3);

  // A count still running from the start takes no second one: the author asks again.
  const wxPoint inside(meter->GetClientSize().x / 2, meter->GetClientSize().y / 2);
  std::vector<int> shown;
  for (int attempt = 0; attempt < 5 && meter->GetSize() != 3; ++attempt) {
    ASSERT_TRUE(ChooseFromMenuAt(*meter, inside, cmd::kSizePaneRefresh, &shown));
    WaitFor([&] { return meter->GetSize() == 3; }, std::chrono::seconds(2));
  }
  EXPECT_EQ(meter->GetSize(), 3);
  EXPECT_EQ(shown, (std::vector<int>{cmd::kSizePanePreferences, cmd::kSizePaneRefresh}));

  int opened = -1;
  PreferencesDialogRunner() = [&](CPreferencesDlg& dlg) {
    opened = dlg.GetCurrentPage();
    return int(wxID_CANCEL);
  };
  ASSERT_TRUE(ChooseFromMenuAt(*meter, inside, cmd::kSizePanePreferences));
  EXPECT_TRUE(WaitFor([&] { return opened != -1; }));
  EXPECT_EQ(opened, CPreferencesPages::kProjectSize);
  EXPECT_FALSE(Doc().IsModified());
}

TEST_F(UiPaneMenus, AnObjectBrowserRowDraggedOntoAnotherMovesItsObjectAsOneStep) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = StartOnTheRight();
  ASSERT_TRUE(frame);
  CKivraMenuPage* page = Doc().GetPage(0);
  ASSERT_TRUE(page);
  page->Objects.clear();
  for (const char* name : {"One", "Two", "Three", "Four"}) {
    auto button = CreateObjectOfType(DOT_BUTTON);
    button->Name = name;
    button->Left = 40, button->Top = 40, button->Right = 160, button->Bottom = 80;
    page->Objects.push_back(std::move(button));
  }
  Doc().SetCurrentPage(0, true);
  Doc().SetModifiedFlag(false);
  frame->ShowPane(pane::kObjectBrowser, true);
  CObjectBrowserPane* browser = GetObjectBrowser(*frame);
  ASSERT_TRUE(browser);
  Doc().Frame().RefreshObjectBrowser();
  CObjectBrowserList& list = *browser->GetList();
  ASSERT_TRUE(WaitFor([&] { return list.GetItemCount() == 4 && list.IsShownOnScreen(); }));
  const auto names = [&] {
    std::string s;
    for (const auto& o : page->Objects) s += o->Name + " ";
    return s;
  };
  // The list shows the topmost object first.
  ASSERT_EQ(list.Rows().front()->Name, "Four");
  const size_t steps = Doc().GetUndoList().size();
  const auto rowCentre = [&](int row) {
    const wxRect r = list.GetItemRect(size_t(row));
    return list.ClientToScreen(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
  };
  const auto drag = [&](int from, int to) {
    ASSERT_TRUE(PointAt(rowCentre(from)));
    wxUIActionSimulator().MouseDown();
    const wxPoint a = rowCentre(from), b = rowCentre(to);
    for (int step = 1; step <= 6; ++step)
      ASSERT_TRUE(PointAt(a + wxPoint(0, (b.y - a.y) * step / 6)));
    ASSERT_TRUE(WaitFor([&] { return list.IsDragging() && list.DropRow() == to; }));
    EXPECT_EQ(wxWindow::GetCapture(), &list);
  };

  // "Four" dragged onto the third row goes in front of it, below "Three" in the page.
  drag(0, 2);
  wxUIActionSimulator().MouseUp();
  ASSERT_TRUE(WaitFor([&] { return names() == "One Two Four Three "; })) << names();
  EXPECT_EQ(wxWindow::GetCapture(), nullptr);
  EXPECT_EQ(list.Rows().at(1)->Name, "Four");
  EXPECT_EQ(page->GetPrimarySelectedObject(), page->FindObjectByName("Four"));
  EXPECT_TRUE(Doc().IsModified());
  ASSERT_EQ(Doc().GetUndoList().size(), steps + 1);
  EXPECT_EQ(Doc().GetUndoList().front()->UndoName, "reorder object(s)");

  // Escape during a drag leaves the order.
  drag(3, 0);
  ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == &list; }));
  wxUIActionSimulator().Char(WXK_ESCAPE);
  ASSERT_TRUE(WaitFor([&] { return !list.IsDragging(); }));
  EXPECT_EQ(wxWindow::GetCapture(), nullptr);
  wxUIActionSimulator().MouseUp();
  ASSERT_TRUE(WaitFor([] { return !wxGetMouseState().LeftIsDown(); }));
  // The release the server reported is in the queue: it reaches the list.
  for (int i = 0; i < 3; ++i) wxTheApp->Yield(true);
  EXPECT_EQ(names(), "One Two Four Three ");
  EXPECT_EQ(Doc().GetUndoList().size(), steps + 1);
}

}  // namespace
