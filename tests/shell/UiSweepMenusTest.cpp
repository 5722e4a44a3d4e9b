// Every context menu of the real frame, popped by a right-click of the pointer and closed with
// Escape: the design view's page, object and surroundings, the page tabs, the rulers, the size
// meter, the panes and their lists and trees, the Project Explorer's items, and the menus of the
// menu-bar editor, the background-music list and the Script Explorer inside their dialogs.
#include <gtest/gtest.h>
#include <wx/listctrl.h>
#include <wx/treectrl.h>
#include <wx/vlbox.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/ProjectSizeMeter.h"
#include "settings/menubar/MenuEditorPage.h"
#include "settings/project/SettingsPages.h"
#include "shell/CommandIds.h"
#include "shell/DesignRulers.h"
#include "shell/ObjectBrowser.h"
#include "shell/PageTabBar.h"
#include "shell/ProjectExplorer.h"
#include "shell/ProjectExplorerTree.h"
#include "tests/shell/UiSweepFixture.h"

namespace {

// Every window below root that is a T, depth first.
template <class T>
void FindAll(wxWindow* root, std::vector<T*>& found) {
  // A null root finds nothing. Root itself is tested before its children, so a window that is
  // itself a T comes first in the result.
  if (!root) return;
  if (auto* t = dynamic_cast<T*>(root)) found.push_back(t);
  for (wxWindow* child : root->GetChildren()) FindAll(child, found);
}
template <class T>
T* FindFirst(wxWindow* root) {
  // The search visits parents before children, so where matches nest the outermost one is
  // returned; null when there is none.
  std::vector<T*> found;
  FindAll(root, found);
  return found.empty() ? nullptr : found.front();
}

// A point inside a client rectangle of w, in screen coordinates for the pointer. It is halfway
// down, but at most 20 pixels in from the left: a rectangle 300 wide gives x + 20, one 30 wide
// gives x + 15. On a wide row the click thus lands near its start.
wxPoint Centre(wxWindow* w, const wxRect& client) {
  return w->ClientToScreen(wxPoint(client.x + std::min(client.width / 2, 20),
                                   client.y + client.height / 2));
}

class UiSweepMenus : public kwtest::UiSweepFixture {
 protected:
  CMainFrame* StartSweep() {
    // Start waits several times for the frame to settle; the step has the watchdog name "start" if
    // it hangs.
    kwtest::CSweepStep step(watchdog, "start");
    return Start();
  }
  // A right-click that may open no menu (a pane without one): what opens must close.
  void Poke(const wxPoint& screen, const std::string& what) {
    kwtest::CSweepStep step(watchdog, "right-click: " + what);
    // Counted before the click, so that only a menu opened from here on ends the wait below.
    const int opened = closer->menusOpened;
    if (!PointAt(screen)) return;
    wxUIActionSimulator().MouseClick(wxMOUSE_BTN_RIGHT);
    // The result is ignored, since no menu is a valid outcome. The pause is still needed: without
    // it the next check could compare equal counts and pass before a slow menu had opened.
    kwtest::WaitFor([&] { return closer->menusOpened > opened; }, std::chrono::milliseconds(400));
    // With no menu the two counts are already equal and this passes at once; otherwise it waits
    // for the closer's Escape to take effect.
    EXPECT_TRUE(kwtest::WaitFor([&] { return closer->menusClosed >= closer->menusOpened; }))
        << "the menu of " << what << " stayed open";
  }
  // The tree item's label, on screen; false when it cannot be shown.
  static bool ItemPoint(wxTreeCtrl& tree, const wxTreeItemId& item, wxPoint& screen) {
    // A failed lookup hands in an invalid item, which must not reach the tree calls below.
    if (!item.IsOk()) return false;
    tree.EnsureVisible(item);
    wxRect r;
    // The tree gives no rectangle for an item that is not visible, so this retries after the
    // scroll. The last argument limits the rectangle to the label, where a click hits the item and
    // not the blank rest of its row.
    if (!kwtest::WaitFor([&] { return tree.GetBoundingRect(item, r, true); })) return false;
    screen = Centre(&tree, r);
    return true;
  }
  // Runs work inside the first modal dialog that holds a T once the command opens it; the
  // dialog is cancelled afterwards.
  template <class T>
  void InsideDialog(CMainFrame& frame, int command, const std::string& what,
                    std::function<void(wxDialog&, T&)> work) {
    bool reached = false;
    // The closer calls this from its timer while a dialog is up. The references to locals hold
    // because the command below is processed before this method returns, and the hook is cleared
    // at the end.
    closer->answer = [&](wxDialog& dialog) {
      T* inner = FindFirst<T>(&dialog);
      // Not handled: the closer asks again on its next tick, as the page may be created late. From
      // the 25th tick, about a second at 40 ms each, it cancels the dialog instead.
      if (!inner) return false;
      // Cleared before the work starts, so that a further dialog opened by the work is cancelled
      // as usual and not taken for this one. The closer runs a copy of this function, so clearing
      // it here does not destroy the code being run.
      closer->answer = nullptr;
      reached = true;
      wxDialog* shown = &dialog;
      // Put off until the timer handler has returned, because the work waits for menus that only
      // later ticks close with Escape. The work is copied into the call. The closer ends even an
      // answered dialog at its 200th tick, about 8 seconds after it shows, so the work has to fit
      // in that time.
      dialog.CallAfter([shown, inner, work] {
        work(*shown, *inner);
        // An ASSERT in the work leaves only the work, so the dialog is still ended here. The check
        // covers a dialog that has already been ended, on which EndModal must not be called.
        if (shown->IsModal()) shown->EndModal(wxID_CANCEL);
      });
      return true;
    };
    {
      // This step spans the whole life of the dialog; steps begun by the work nest in it and renew
      // the deadline.
      kwtest::CSweepStep step(watchdog, what);
      wxCommandEvent chosen(wxEVT_MENU, ToWxId(command));
      chosen.SetEventObject(&frame);
      frame.ProcessWindowEvent(chosen);
    }
    // When no dialog held a T the hook is still set, and it refers to locals of this call; a later
    // dialog must not reach it.
    closer->answer = nullptr;
    EXPECT_TRUE(reached) << what << " did not show its page";
  }
};

TEST_F(UiSweepMenus, TheDesignViewTabsRulersAndSizeMeterPopTheirMenus) {
  CMainFrame* frame = StartSweep();
  ASSERT_NE(frame, nullptr);
  // The command is a toggle, so it is sent only when the rulers are hidden; otherwise it would
  // hide them.
  if (!frame->GatherCommandState().rulersVisible) frame->Router().Dispatch(cmd::kRulersToggle);
  // Called for what it does besides selecting: it makes the objects page current and unlocks,
  // shows and unpins its objects. The selection is then dropped, so the right-click meets an
  // unselected object.
  SelectEverything();
  Doc().ClearSelection(-1);

  CKivraBaseObject* play = Object("Play");
  ASSERT_NE(play, nullptr);
  PopAndClose(PageToScreen(Doc(), play->Left + 10, play->Top + 10), "an object in the design view");
  // The object added last is in the lowest row. With the Slider in slot 13 that is row 3, from 230
  // to 280, so the click goes to y = 300; x = 10 is left of the first column, which starts at 20.
  const CKivraBaseObject* last = ObjectsPage().Objects.back().get();
  PopAndClose(PageToScreen(Doc(), 10, last->Bottom + 20), "the page in the design view");
  PopAndClose(PageToScreen(Doc(), -15, 40), "the design view beside the page");

  CPageTabBar* tabs = frame->GetPageTabBar();
  ASSERT_NE(tabs, nullptr);
  for (int i = 0; i < tabs->GetTabCount(); ++i)
    PopAndClose(Centre(tabs, tabs->GetTabRect(i)), "page tab " + tabs->GetTabLabel(i));
  // Back on the objects page, whose guideline the top ruler marks.
  Doc().SetCurrentPage(kObjectsPage, true);

  auto* top = wxWindow::FindWindowByName("HorizontalRuler", frame);
  auto* left = wxWindow::FindWindowByName("VerticalRuler", frame);
  ASSERT_TRUE(top && left) << "the rulers are not shown";
  ASSERT_TRUE(kwtest::WaitFor([&] { return top->IsShownOnScreen(); }));
  // Fill put the guideline at page x = 300. Only the x of this point is used; the y comes from the
  // ruler's own rectangle.
  const wxPoint onGuide = PageToScreen(Doc(), 300, 0);
  const wxRect topRect = top->GetScreenRect();
  PopAndClose(wxPoint(onGuide.x, topRect.y + topRect.height / 2), "the guideline on the top ruler");
  // 100 pixels aside, clear of the guideline, to reach the ruler itself.
  PopAndClose(wxPoint(onGuide.x - 100, topRect.y + topRect.height / 2), "the top ruler");
  const wxRect leftRect = left->GetScreenRect();
  PopAndClose(wxPoint(leftRect.x + leftRect.width / 2, PageToScreen(Doc(), 0, 100).y),
              "the left ruler");

  CProjectSizeMeter* meter = frame->GetSizeMeter();
  ASSERT_NE(meter, nullptr);
  ASSERT_TRUE(kwtest::WaitFor([&] { return meter->IsShownOnScreen(); }));
  PopAndClose(Centre(meter, meter->GetClientRect()), "the size meter");
}

TEST_F(UiSweepMenus, TheExplorerAndTheObjectBrowserPopTheirItemsMenus) {
  CMainFrame* frame = StartSweep();
  ASSERT_NE(frame, nullptr);
  CKWSProjectExplorerdWnd* explorer = GetProjectExplorer(*frame);
  ASSERT_NE(explorer, nullptr);
  // The lookup of "On Click" below needs the event nodes in the tree. This too is a toggle, hence
  // the check.
  if (!explorer->IsShowEventsChecked()) explorer->ToggleShowEvents();
  CKWSProjectExplorerTree& tree = *explorer->GetTree();
  ASSERT_TRUE(kwtest::WaitFor([&] { return tree.IsShownOnScreen(); }));
  const wxTreeItemId play = tree.FindItem(tree.GetRootItem(), "Play", kNodeObject);
  // If "Play" is not found, its event gets an invalid item instead of a search below a node that
  // does not exist; the loop then reports both by name and goes on with the rest.
  const struct {
    wxTreeItemId item;
    const char* what;
  } items[] = {
      {tree.GetRootItem(), "the project in the explorer"},
      {tree.FindItem(tree.GetRootItem(), "Install", kNodePage), "a page in the explorer"},
      {play, "an object in the explorer"},
      {play.IsOk() ? tree.FindItem(play, "On Click", kNodeEvent) : wxTreeItemId(),
       "an event in the explorer"},
  };
  for (const auto& i : items) {
    wxPoint at;
    if (!ItemPoint(tree, i.item, at)) {
      ADD_FAILURE() << "the explorer does not show " << i.what;
      continue;
    }
    PopAndClose(at, i.what);
  }

  CObjectBrowserPane* browser = GetObjectBrowser(*frame);
  ASSERT_NE(browser, nullptr);
  CObjectBrowserList& list = *browser->GetList();
  SelectEverything();
  // Row 0 must exist before its rectangle is asked for.
  ASSERT_TRUE(kwtest::WaitFor([&] { return list.GetItemCount() > 0 && list.IsShownOnScreen(); }));
  PopAndClose(Centre(&list, list.GetItemRect(0)), "a row of the Object Browser");
}

TEST_F(UiSweepMenus, EveryPanesListsAndTreesTakeARightClick) {
  CMainFrame* frame = StartSweep();
  ASSERT_NE(frame, nullptr);
  for (const auto& p : CMainFrame::Panes()) {
    CPaneSlot* slot = frame->GetPaneSlot(p.paneId);
    ASSERT_NE(slot, nullptr) << p.caption;
    wxWindow* content = slot->GetContent();
    ASSERT_NE(content, nullptr) << p.caption;
    if (!kwtest::WaitFor([&] { return content->IsShownOnScreen(); })) {
      ADD_FAILURE() << p.caption << " is not shown";
      continue;
    }
    const std::string pane = p.caption;
    // Poke, not PopAndClose, here and below: a pane, list or tree need not have a menu, but one
    // that opens must close.
    Poke(Centre(content, content->GetClientRect()), pane);
    std::vector<wxListCtrl*> lists;
    FindAll(content, lists);
    for (wxListCtrl* l : lists) {
      if (!l->IsShownOnScreen()) continue;
      wxRect r;
      // An empty list has no first row to click, yet still gets the click near its lower right
      // corner.
      if (l->GetItemCount() > 0 && l->GetItemRect(0, r, wxLIST_RECT_LABEL))
        Poke(Centre(l, r), pane + ": the first row of a list");
      const wxSize size = l->GetClientSize();
      Poke(l->ClientToScreen(wxPoint(size.x - 6, size.y - 6)), pane + ": below a list's rows");
    }
    std::vector<wxTreeCtrl*> trees;
    FindAll(content, trees);
    for (wxTreeCtrl* t : trees) {
      wxTreeItemIdValue cookie;
      wxTreeItemId first = t->GetRootItem();
      // A hidden root has no label to click, so its first child stands in. In an empty tree that
      // child is invalid and ItemPoint turns it down.
      if (first.IsOk() && t->HasFlag(wxTR_HIDE_ROOT)) first = t->GetFirstChild(first, cookie);
      wxPoint at;
      if (t->IsShownOnScreen() && ItemPoint(*t, first, at)) Poke(at, pane + ": a tree's first item");
    }
  }
}

TEST_F(UiSweepMenus, TheMenuBarEditorAndTheMusicListPopTheirMenusInTheirDialogs) {
  CMainFrame* frame = StartSweep();
  ASSERT_NE(frame, nullptr);
  InsideDialog<CMenuEditorPage>(
      *frame, cmd::kMenuBarEditor, "Project > Menu Bar...", [this](wxDialog&, CMenuEditorPage& page) {
        wxTreeCtrl& tree = *page.GetTree();
        ASSERT_TRUE(kwtest::WaitFor([&] { return tree.IsShownOnScreen(); }));
        wxTreeItemIdValue cookie;
        wxTreeItemId first = tree.GetFirstChild(tree.GetRootItem(), cookie);
        // Where the root is shown, it is the item clicked, even if it has children.
        if (!tree.HasFlag(wxTR_HIDE_ROOT)) first = tree.GetRootItem();
        wxPoint at;
        ASSERT_TRUE(ItemPoint(tree, first, at)) << "the editor shows no menu item";
        PopAndClose(at, "an item of the menu-bar editor");
        const wxSize size = tree.GetClientSize();
        PopAndClose(tree.ClientToScreen(wxPoint(size.x - 6, size.y - 6)),
                    "the menu-bar editor below its items");
      });
  InsideDialog<CProjPropBGAudioPg>(
      *frame, cmd::kAudioSettings, "Project > Audio Settings...",
      [this](wxDialog&, CProjPropBGAudioPg& page) {
        wxListCtrl& list = *page.m_list;
        ASSERT_TRUE(kwtest::WaitFor([&] { return list.IsShownOnScreen(); }));
        // The three tracks that Fill set; row 1 below is the middle one.
        ASSERT_EQ(list.GetItemCount(), 3);
        wxRect r;
        ASSERT_TRUE(list.GetItemRect(1, r, wxLIST_RECT_LABEL));
        PopAndClose(Centre(&list, r), "a track of the music list");
        const wxSize size = list.GetClientSize();
        PopAndClose(list.ClientToScreen(wxPoint(size.x - 6, size.y - 6)),
                    "the music list below its tracks");
      });
  InsideDialog<CKWSProjectExplorerTree>(
      *frame, cmd::kScriptExplorer, "Tools > Script Explorer...",
      [this](wxDialog& dialog, CKWSProjectExplorerTree&) {
        // The tree passed in only shows that the dialog is the right one. All its explorer trees
        // are gathered, and those that do not come on screen are passed over.
        std::vector<CKWSProjectExplorerTree*> trees;
        FindAll(&dialog, trees);
        for (CKWSProjectExplorerTree* tree : trees) {
          if (!kwtest::WaitFor([&] { return tree->IsShownOnScreen(); })) continue;
          const wxTreeItemId play = tree->FindItem(tree->GetRootItem(), "Play", kNodeObject);
          wxPoint at;
          // A tree that does not show "Play" is skipped without a failure; where it is shown, its
          // menu must come up. The root is only poked, as it may have none.
          if (ItemPoint(*tree, play, at)) PopAndClose(at, "an object in the Script Explorer");
          if (ItemPoint(*tree, tree->GetRootItem(), at))
            Poke(at, "the project in the Script Explorer");
        }
      });
}

}  // namespace
