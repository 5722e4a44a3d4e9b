/*
 * Drives the explorer pane through the handlers that user input ends in, then compares what the
 * document, its undo list and the tree hold afterwards. Most tests build a small two-page document
 * and put the pane over it in a bare window, while the last one runs the whole main frame on the
 * demo project. Tree items are looked up by label and kind for each step, because a rebuild
 * replaces the items and an old id no longer stands for anything. Popup menus go through a
 * replaceable callback, so no test waits for a choice by hand.
 */
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/odcombo.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "document/ScriptRenameServices.h"
#include "objects/DesignObjectFactory.h"
#include "objects/QXEvent.h"
#include "platform/framework/Prompt.h"
#include "properties/ScriptRefRenamer.h"
#include "shell/CommandBars.h"
#include "shell/CommandIds.h"
#include "shell/MainFrame.h"
#include "shell/PageDialogs.h"
#include "shell/PageTabBar.h"
#include "shell/ProjectExplorer.h"
#include "shell/ProjectExplorerTree.h"
#include "tests/common/GuiTest.h"
#include "tests/shell/PaneTestWindow.h"
#include "tests/shell/ShellFixture.h"
#include "tests/document/DesignDocTestSupport.h"

namespace {

// Pages "A" and "B"; A holds (back to front) Button1, a hidden Label1 and an Input1.
class ExplorerContent : public kwtest::DesignDocTest {
 protected:
  // The order of these calls is the order in the page's object list, and later tests count on it:
  // Button1 is at index 0 and Label1 at index 1.
  void SetUp() override {
    DesignDocTest::SetUp();
    MakePages("AB");
    Add("Button1", DOT_BUTTON);
    Add("Label1", DOT_LABEL)->VisibleAtDesignTime = 0;
    Add("Input1", DOT_INPUT);
  }
  // Appends to the page, so each new object lies in front of the earlier ones. The raw pointer is
  // taken before the move, since the page owns the object from then on; it stays good until the
  // object leaves the page. Nothing here touches the tree or the undo list.
  CKivraBaseObject* Add(const std::string& name, int kind, int page = 0) {
    auto object = CreateObjectOfType(kind);
    object->Name = name;
    CKivraBaseObject* added = object.get();
    doc->GetPage(page)->Objects.push_back(std::move(object));
    return added;
  }
};

// The pane on a window of its own, over the fixture's document.
class ExplorerPane : public ExplorerContent {
 protected:
  void SetUp() override {
    ExplorerContent::SetUp();
    // A skip leaves both pointers null, and the test framework still runs TearDown after it.
    if (!kwtest::HaveDisplay()) GTEST_SKIP() << "needs a display";
    // The document is filled before the pane is made, so the tree lists both pages without a
    // rebuild. The window is the pane's parent and takes the pane with it when it is destroyed.
    window = new wxFrame(nullptr, wxID_ANY, "explorer", wxPoint(20, 20), wxSize(300, 500));
    pane = new CKWSProjectExplorerdWnd(window, *doc, nullptr);
    // Takes the place of showing the menu, which would block until a choice is made. It counts the
    // call, notes the number of entries and answers 0, so no command is chosen.
    pane->trackMenu = [this](wxMenu& menu, const wxPoint&, bool) {
      ++menus;
      lastMenuItems = int(menu.GetMenuItemCount());
      return 0;
    };
    window->Show();
  }
  // The window goes first: the pane in it works on the fixture's document, which the base class
  // takes down.
  void TearDown() override {
    kwtest::DestroyNow(window);
    ExplorerContent::TearDown();
  }
  CKWSProjectExplorerTree& Tree() { return *pane->GetTree(); }
  // Searches the whole tree and gives the first match, or an item that is not ok when there is
  // none. The kind keeps a page and an object of the same name apart. Where several items share
  // label and kind, start the search at the wanted parent instead.
  wxTreeItemId Item(const std::string& label, int kind) {
    return Tree().FindItem(Tree().GetRootItem(), label, kind);
  }
  std::string Label(const wxTreeItemId& item) { return Tree().GetItemText(item).ToStdString(); }

  wxFrame* window = nullptr;
  CKWSProjectExplorerdWnd* pane = nullptr;
  int menus = 0, lastMenuItems = 0;
};

TEST_F(ExplorerPane, ShowEventsBoxRebuildsTheTreeAndStoresThePreference) {
  // Without the events box this branch is not built at all, so its later presence proves the
  // rebuild.
  EXPECT_FALSE(Item("Global Functions", kNodeGlobalFunctions).IsOk());
  pane->ToggleShowEvents();
  EXPECT_TRUE(pane->GetShowEventsBox()->GetValue());
  EXPECT_TRUE(pane->IsShowEventsChecked());
  EXPECT_EQ(doc->m_preferences.ShowEventsInPE, 1);
  EXPECT_TRUE(Item("Global Functions", kNodeGlobalFunctions).IsOk());
  EXPECT_TRUE(Item("Quick Action", kNodeQuickAction).IsOk());
  // Setting a check box from code sends no event in wxWidgets, so the click handler has to be
  // called by hand. ToggleShowEvents above does both parts itself.
  pane->GetShowEventsBox()->SetValue(false);
  pane->OnShowEventsClicked();
  EXPECT_EQ(doc->m_preferences.ShowEventsInPE, 0);
  EXPECT_FALSE(Item("On Click", kNodeEvent).IsOk());
}

TEST_F(ExplorerPane, LabelEditsFollowTheNamingRules) {
  Add("Other", DOT_HOTSPOT, 1);
  // Taken before the edits: of the five rows two are accepted, and each of those adds one step,
  // which gives steps + 2 at the end.
  const size_t steps = doc->GetUndoList().size();
  struct Case {
    const char* item;
    int kind;
    const char* text;
    bool accepted;
  };
  // The rows run in order on one document. Button1 keeps its name until the third row and A until
  // the last, so each row can still find its item by the old label.
  const Case cases[] = {
      {"Button1", kNodeObject, "", false},
      {"Button1", kNodeObject, "label1", false},  // objects compare without case
      {"Button1", kNodeObject, "Other", true},    // another page's name is free
      {"A", kNodePage, "B", false},
      {"A", kNodePage, "b", true},                // pages compare with case
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.item) + " -> " + c.text);
    const wxTreeItemId item = Item(c.item, c.kind);
    ASSERT_TRUE(item.IsOk());
    // Cleared for each row, so that the flag tells about this edit alone and not about an accepted
    // one before it.
    doc->SetModifiedFlag(false);
    EXPECT_EQ(pane->OnItemLabelEdited(item, c.text), c.accepted);
    // An accepted name is a change to save, without the renamer too.
    EXPECT_EQ(doc->IsModified(), c.accepted);
    // Makes the items show the document's names again before the next row looks its item up.
    Tree().Rebuild();
  }
  EXPECT_TRUE(doc->GetPage(0)->FindObjectByName("Other"));
  EXPECT_EQ(doc->GetPage(0)->Name, "b");
  EXPECT_EQ(doc->GetUndoList().size(), steps + 2);
  // The newest step is at the front of the list, here the page rename of the last row.
  EXPECT_EQ(doc->GetUndoList().front()->UndoName, "Page Properties");
}

TEST_F(ExplorerPane, RenamesInTheTreeAreUndoneAndRedoneWithTheScriptsTheyRewrote) {
  std::filesystem::copy(std::string(KW_APP_DIR) + "/Data/Actions", install / "Data/Actions",
                        std::filesystem::copy_options::recursive);
  // Passes each rename on to the script renamer. The callback holds the fixture's address, so it
  // must be taken out again before the fixture goes.
  CScriptRefRenameHook::Install([this](const std::string& from, const std::string& to,
                                       bool pageRename, int32_t kind, int pageIndex) {
    return CScriptRefRenamer().Rename(*doc, from, to, pageRename, kind, pageIndex);
  });
  // The document's own renames, which a page rename's undo runs.
  InstallScriptRenameServices();
  // Fills the project's event list; front() on the next line needs at least one entry.
  doc->m_projectInfo.InitEvents();
  CQXEvent& startup = *doc->m_projectInfo.Events.front();
  // One script names both the object and the page, so each rename must change its own argument and
  // leave the other alone.
  startup.Script = "Button.SetText(\"Button1\", \"x\"); Page.Jump(\"A\")";
  // A reference to page A outside the scripts, which the page rename and its undo have to carry
  // along too.
  doc->GetPage(1)->InheritObs = "A";
  const std::string before = startup.Script;

  ASSERT_TRUE(pane->OnItemLabelEdited(Item("Button1", kNodeObject), "Go"));
  // Kept as the state between the two renames. Undoing the page rename must lead back to exactly
  // this text, and so must redoing the object rename.
  const std::string afterObject = startup.Script;
  EXPECT_EQ(afterObject, "Button.SetText(\"Go\", \"x\"); Page.Jump(\"A\")");
  ASSERT_TRUE(pane->OnItemLabelEdited(Item("A", kNodePage), "Start"));
  EXPECT_EQ(startup.Script, "Button.SetText(\"Go\", \"x\"); Page.Jump(\"Start\")");
  EXPECT_EQ(doc->GetPage(1)->InheritObs, "Start");

  // Steps come back newest first: the page is A again while the script still says "Go". Only the
  // second undo brings Button1 back.
  doc->Undo();
  EXPECT_EQ(doc->GetPage(0)->Name, "A");
  EXPECT_EQ(doc->GetPage(1)->InheritObs, "A");
  EXPECT_EQ(startup.Script, afterObject);
  doc->Undo();
  EXPECT_TRUE(doc->GetPage(0)->FindObjectByName("Button1"));
  EXPECT_EQ(startup.Script, before);
  doc->Redo();
  EXPECT_TRUE(doc->GetPage(0)->FindObjectByName("Go"));
  EXPECT_EQ(startup.Script, afterObject);
  // Both registrations outlive the test object unless they are cleared, and the hook's callback
  // would then hold a dangling pointer.
  CScriptRefRenameHook::Install({});
  SetScriptRenameServices(nullptr);
}

TEST_F(ExplorerPane, RenamingThePrimaryObjectKeepsItSelected) {
  // The page keeps its primary selection as a name, so a rename that changed only the object would
  // leave it naming nothing.
  doc->SetPrimarySelection("Button1", 0);
  ASSERT_TRUE(pane->OnItemLabelEdited(Item("Button1", kNodeObject), "Start"));
  EXPECT_EQ(doc->GetPage(0)->GetPrimarySelectedName(), "Start");
}

TEST_F(ExplorerPane, SelectingItemsCarriesTheSelectionIntoTheDocument) {
  // Starts with another object selected, to show that the tree's choice replaces the selection and
  // does not add to it.
  doc->SetPrimarySelection("Input1", 0);
  pane->SyncViewToItem(Item("Label1", kNodeObject));
  EXPECT_EQ(doc->GetPage(0)->GetPrimarySelectedName(), "Label1");
  EXPECT_EQ(doc->GetPage(0)->Selected, std::vector<std::string>{"Label1"});
  pane->SyncViewToItem(Item("B", kNodePage));
  EXPECT_EQ(doc->GetCurrentPageIndex(), 1);
  pane->SyncViewToItem(Tree().GetRootItem());
  EXPECT_TRUE(doc->GetPage(1)->Selected.empty());
}

TEST_F(ExplorerPane, DraggingAnObjectOntoItsOwnPageMovesNothingButCtrlCopies) {
  const std::string before = doc->GetPage(0)->Objects.front()->Name;
  // The last argument carries the modifier keys of the drop: 0 is a plain drag, and 8 below is a
  // drag with Ctrl held.
  pane->OnItemDropped(Item("Button1", kNodeObject), Item("A", kNodePage), 0);
  EXPECT_EQ(doc->GetPage(0)->Objects.size(), 3u);
  // The size alone would not show an object taken out and put back at the other end, so the front
  // one is compared as well.
  EXPECT_EQ(doc->GetPage(0)->Objects.front()->Name, before);

  pane->OnItemDropped(Item("Button1", kNodeObject), Item("A", kNodePage), 8);
  ASSERT_EQ(doc->GetPage(0)->Objects.size(), 4u);
  std::string copy;
  // Finds the copy by elimination, as the test does not fix its name. If the copy had kept a name
  // already on the page, nothing would be left over and the string would stay empty.
  for (const auto& o : doc->GetPage(0)->Objects)
    if (o->Name != "Button1" && o->Name != "Label1" && o->Name != "Input1") copy = o->Name;
  ASSERT_FALSE(copy.empty());
  EXPECT_EQ(Label(Tree().GetSelection()), copy);
  EXPECT_EQ(Tree().GetItemKind(Tree().GetSelection()), kNodeObject);
}

TEST_F(ExplorerPane, DraggingAnObjectToAnotherPageMovesIt) {
  pane->OnItemDropped(Item("Label1", kNodeObject), Item("B", kNodePage), 0);
  EXPECT_FALSE(doc->GetPage(0)->FindObjectByName("Label1"));
  EXPECT_TRUE(doc->GetPage(1)->FindObjectByName("Label1"));
  // Both branches show the move, and the moved object's item is selected.
  wxTreeItemIdValue cookie;
  // Only A's own children are walked. A search from the root would find the moved item under B and
  // could not tell whether the old one is gone.
  const wxTreeItemId pageA = Item("A", kNodePage);
  for (wxTreeItemId c = Tree().GetFirstChild(pageA, cookie); c.IsOk();
       c = Tree().GetNextChild(pageA, cookie))
    EXPECT_NE(Label(c), "Label1");
  EXPECT_EQ(Tree().GetItemParent(Tree().GetSelection()), Item("B", kNodePage));
  EXPECT_EQ(Label(Tree().GetSelection()), "Label1");
}

TEST_F(ExplorerPane, DraggingAPageOntoAPageMovesItWithAnUndoStep) {
  // The page is added to the document directly, so the tree has no item for it until the rebuild.
  MakePages("C");
  Tree().Rebuild();
  // The dropped page lands in front of its target: A, B, C with C dropped on A becomes C, A, B.
  pane->OnItemDropped(Item("C", kNodePage), Item("A", kNodePage), 0);
  EXPECT_EQ(PageNames(), "CAB");
  ASSERT_FALSE(doc->GetUndoList().empty());
  EXPECT_EQ(doc->GetUndoList().front()->UndoName, "Page Move");
  EXPECT_EQ(Label(Tree().GetSelection()), "C");
}

TEST_F(ExplorerPane, RightClickingALockedObjectLeavesItUnselected) {
  doc->GetPage(0)->FindObjectByName("Input1")->Locked = 1;
  pane->OnItemContextMenu(Item("Input1", kNodeObject), wxPoint(0, 0));
  // The lock keeps the object out of the selection, but its menu still opens.
  EXPECT_EQ(menus, 1);
  EXPECT_FALSE(doc->GetPage(0)->IsNameSelected("Input1"));
  pane->OnItemContextMenu(Item("Button1", kNodeObject), wxPoint(0, 0));
  EXPECT_TRUE(doc->GetPage(0)->IsNameSelected("Button1"));
  // The project's own menu.
  pane->OnItemContextMenu(Tree().GetRootItem(), wxPoint(0, 0));
  EXPECT_EQ(menus, 3);
  // The callback overwrites the count with each menu, so this is the root's menu, the last one
  // opened.
  EXPECT_GT(lastMenuItems, 10);
  EXPECT_FALSE(pane->IsMenuTracking());
}

TEST_F(ExplorerPane, OpeningAnEventFromItsMenuSelectsTheFirstNamesake) {
  // The event menu returns its command instead of sending it.
  int opened = 0;
  // Event items exist only while events are shown, and the lookup below needs one.
  pane->ToggleShowEvents();
  pane->trackMenu = [&](wxMenu&, const wxPoint&, bool returnCommand) {
    // Checked inside the callback, as the flag is up only while a menu is open.
    EXPECT_TRUE(pane->IsMenuTracking());
    ++opened;
    // A command goes back only to a caller that asks for one; the others get 0, as if the menu had
    // been dismissed.
    return returnCommand ? 33252 : 0;
  };
  CQXEvent* click = doc->GetPage(0)->FindObjectByName("Button1")->FindEvent("On Click");
  click->Script = "x = 1";
  // The search starts at the button's item, because from the root it would stop at the label's
  // event of the same name.
  pane->OnItemContextMenu(Tree().FindItem(Item("Button1", kNodeObject), "On Click", kNodeEvent),
                          wxPoint(0, 0));
  EXPECT_EQ(opened, 1);
  // After the edit the selection is on the first "On Click" of the whole tree: the label's,
  // which lies in front of the button.
  EXPECT_EQ(Label(Tree().GetSelection()), "On Click");
  EXPECT_EQ(Label(Tree().GetItemParent(Tree().GetSelection())), "Label1");
}

TEST_F(ExplorerPane, ActivatingTheRootOnlyTogglesIt) {
  const wxTreeItemId root = Tree().GetRootItem();
  // The starting state is read and not assumed, so the test holds whether the root begins open or
  // closed.
  const bool expanded = Tree().IsExpanded(root);
  pane->OnItemActivate(root);
  EXPECT_NE(Tree().IsExpanded(root), expanded);
  // Bit 0x20 of the stored state follows the root's expansion: set when open, clear when closed.
  EXPECT_EQ(doc->m_explorerItemStates[0] & 0x20, Tree().IsExpanded(root) ? 0x20u : 0u);
}

TEST_F(ExplorerPane, ExpandedPagesStayExpandedAcrossRebuilds) {
  Tree().Expand(Item("A", kNodePage));
  // The same bit is kept for each page in the document. A rebuild makes new items and can restore
  // their expansion only from there.
  EXPECT_NE(doc->GetPage(0)->TreeStates[0] & 0x20, 0u);
  Tree().Rebuild();
  EXPECT_TRUE(Tree().IsExpanded(Item("A", kNodePage)));
  // B was never opened, so the rebuild restores each page's own state and does not open them all.
  EXPECT_FALSE(Tree().IsExpanded(Item("B", kNodePage)));
  Tree().SelectItem(Item("A", kNodePage));
  // False asks for the branch to be closed; the result tells that there was a branch to work on.
  ASSERT_TRUE(pane->ExpandSelectedBranch(false));
  EXPECT_FALSE(Tree().IsExpanded(Item("A", kNodePage)));
}

TEST_F(ExplorerPane, HidingFromTheTreeRecordsAStepAndChangesTheIcon) {
  Tree().SelectItem(Item("Button1", kNodeObject));
  EXPECT_EQ(pane->HideChecked(), false);
  pane->ToggleHideSelectedObject();
  EXPECT_EQ(doc->GetPage(0)->FindObjectByName("Button1")->VisibleAtDesignTime, 0);
  EXPECT_EQ(doc->GetUndoList().front()->UndoName, "hide object(s)");
  EXPECT_TRUE(doc->IsModified());
  // The item is looked up afresh, and its picture must be the one for a button that is not
  // visible.
  EXPECT_EQ(Tree().GetItemImage(Item("Button1", kNodeObject)), GetObjectImage(DOT_BUTTON, false));
  EXPECT_EQ(pane->HideChecked(), true);

  // Works on the same object without selecting it again, so hiding has to leave the tree's
  // selection in place.
  pane->ToggleLockSelectedObject();
  EXPECT_EQ(pane->LockChecked(), true);
  EXPECT_EQ(pane->PinState(), (std::pair<bool, bool>{false, false}));
  // Locking also takes the object out of the page's selection.
  EXPECT_TRUE(doc->GetPage(0)->Selected.empty());
}

TEST_F(ExplorerPane, LockingFromTheTreeIsAStepThatUndoTakesBack) {
  Tree().SelectItem(Item("Input1", kNodeObject));
  // Cleared so that the modified flag below can come only from the lock.
  doc->SetModifiedFlag(false);
  pane->ToggleLockSelectedObject();
  EXPECT_EQ(doc->GetPage(0)->FindObjectByName("Input1")->Locked, 1);
  EXPECT_TRUE(doc->IsModified());
  ASSERT_FALSE(doc->GetUndoList().empty());
  EXPECT_EQ(doc->GetUndoList().front()->UndoName, "lock object(s)");
  // Unlocking is a step of its own.
  Tree().SelectItem(Item("Input1", kNodeObject));
  pane->ToggleLockSelectedObject();
  EXPECT_EQ(doc->GetUndoList().front()->UndoName, "unlock object(s)");
  // The first undo takes back the unlock, so the object is locked again; the second takes back the
  // lock and leaves 0.
  doc->Undo();
  EXPECT_EQ(doc->GetPage(0)->FindObjectByName("Input1")->Locked, 1);
  doc->Undo();
  EXPECT_EQ(doc->GetPage(0)->FindObjectByName("Input1")->Locked, 0);
}

TEST_F(ExplorerPane, FrameUpdatesSelectThePageOrItsObjectAndFallBackToARebuild) {
  doc->SetPrimarySelection("Label1", 0);
  // The argument picks what is selected: with 2 it is the primary object's item, with 4 the item
  // of its page, even though the object is still primary.
  pane->UpdateProjectExplorer(2);
  EXPECT_EQ(Label(Tree().GetSelection()), "Label1");
  pane->UpdateProjectExplorer(4);
  EXPECT_EQ(Label(Tree().GetSelection()), "A");
  // A page the tree does not show yet: the tree is filled again.
  doc->GetPage(0)->Name = "Renamed";
  pane->UpdateProjectExplorer(1);
  EXPECT_TRUE(Item("Renamed", kNodePage).IsOk());
}

TEST_F(ExplorerPane, SelectingAPageKeepsOneOfItsEventsButNeverSelectsThePageItem) {
  pane->ToggleShowEvents();
  const wxTreeItemId event = Tree().FindItem(Item("A", kNodePage), "On Show", kNodeEvent);
  ASSERT_TRUE(event.IsOk());
  EXPECT_EQ(Tree().GetItemPath(event), "Project,A,On Show");
  EXPECT_EQ(Tree().GetItemPath(Tree().GetRootItem()), "Project");
  // Puts the selection on an event of the page, which the next call must leave alone.
  Tree().SelectQuietly(event);
  EXPECT_TRUE(Tree().SelectPage("A", true, true));
  EXPECT_EQ(Tree().GetItemPath(Tree().GetSelection()), "Project,A,On Show");
  Tree().SelectQuietly(Item("Button1", kNodeObject));
  // With an object selected and false as the second argument, the call still reports success but
  // leaves nothing selected. False comes back for a page that the tree does not have.
  EXPECT_TRUE(Tree().SelectPage("A", false, true));
  EXPECT_FALSE(Tree().GetSelection().IsOk());
  EXPECT_FALSE(Tree().SelectPage("Missing", false, true));
  // The quick action comes before the object's events, and its item stands for "None".
  wxTreeItemIdValue cookie;
  const wxTreeItemId first = Tree().GetFirstChild(Item("Button1", kNodeObject), cookie);
  EXPECT_EQ(Tree().GetItemKind(first), kNodeQuickAction);
  EXPECT_EQ(Tree().GetItemImage(first), kImageQuickActionNone);
  // The item is there although the object has no quick action, so code that starts from the item
  // must not expect an entry behind it.
  EXPECT_TRUE(doc->GetPage(0)->FindObjectByName("Button1")->QuickActions.empty());
}

TEST_F(ExplorerPane, StaleItemsTurnOperationsIntoNothing) {
  const wxTreeItemId item = Item("Label1", kNodeObject);
  // The object goes behind the tree's back: its item no longer names a live object.
  doc->GetPage(0)->Objects.erase(doc->GetPage(0)->Objects.begin() + 1);
  EXPECT_EQ(Tree().GetObjectOfItem(item), nullptr);
  // The edit is accepted although there is nothing to rename.
  EXPECT_TRUE(pane->OnItemLabelEdited(item, "X"));
  pane->SyncViewToItem(item);
  pane->OnItemDropped(item, Item("B", kNodePage), 0);
  // B had no objects to begin with, so an empty list shows that the drop moved nothing.
  EXPECT_TRUE(doc->GetPage(1)->Objects.empty());
}

// The pane in the frame: whichever way the page changes, its item is selected and in sight.
class ExplorerInFrame : public kwtest::DemoProjectShellFixture {
 protected:
  // Dereferences the pane without a check, so a test must first assert that the frame has one.
  CKWSProjectExplorerTree& Tree(CMainFrame& frame) { return *GetProjectExplorer(frame)->GetTree(); }
  // Gives a fixed text when nothing or something other than a page is selected, so a failed
  // comparison says so and never asks an invalid item for its label.
  std::string Selected(CMainFrame& frame) {
    const wxTreeItemId item = Tree(frame).GetSelection();
    return item.IsOk() && Tree(frame).GetItemKind(item) == kNodePage
               ? Tree(frame).GetItemText(item).ToStdString()
               : "(no page item)";
  }
  // An item may be selected and yet scrolled away or under a closed parent; IsVisible covers both.
  bool SelectionInSight(CMainFrame& frame) {
    const wxTreeItemId item = Tree(frame).GetSelection();
    return item.IsOk() && Tree(frame).IsVisible(item);
  }
};

TEST_F(ExplorerInFrame, TheTreeFollowsThePageChangedByPageDownGoToPageAndATab) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = Start();
  ASSERT_TRUE(frame && GetProjectExplorer(*frame));
  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped(prompt);
  EXPECT_EQ(Selected(*frame), "Main");

  ASSERT_TRUE(frame->Router().Dispatch(cmd::kNextPage));
  EXPECT_EQ(Doc().GetCurrentPageIndex(), 1);
  EXPECT_EQ(Selected(*frame), "Second");
  EXPECT_TRUE(SelectionInSight(*frame));

  // Goto Page with the name typed and Enter pressed in its box.
  bool typed = false;
  // Queued before the command is sent, because the dialog is modal and Dispatch returns only after
  // it closes. The call runs inside the dialog's own event loop, while the local flag it refers to
  // is still alive.
  wxTheApp->CallAfter([&typed] {
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* dlg = dynamic_cast<CGoToPageDlg*>(w)) {
        dlg->GetPageBox()->SetValue("Main");
        // Built as the box itself would send it, with its id and itself as the source, and handled
        // before ProcessEvent returns.
        wxCommandEvent enter(wxEVT_TEXT_ENTER, dlg->GetPageBox()->GetId());
        enter.SetEventObject(dlg->GetPageBox());
        dlg->GetPageBox()->GetEventHandler()->ProcessEvent(enter);
        typed = true;
      }
  });
  ASSERT_TRUE(frame->Router().Dispatch(cmd::kGoToPage));
  // Without this, a dialog that was never found would show up only as a wrong page.
  EXPECT_TRUE(typed);
  EXPECT_EQ(Doc().GetCurrentPageIndex(), 0);
  EXPECT_EQ(Selected(*frame), "Main");
  EXPECT_TRUE(SelectionInSight(*frame));

  // A click on the second page's tab.
  CPageTabBar* tabs = frame->GetPageTabBar();
  ASSERT_TRUE(tabs && tabs->GetTabCount() == 2);
  wxMouseEvent click(wxEVT_LEFT_DOWN);
  // The click goes to the middle of the tab, in the bar's own coordinates, so the real mouse is
  // not needed.
  const wxRect tab = tabs->GetTabRect(1);
  click.SetPosition(wxPoint(tab.x + tab.width / 2, tab.y + tab.height / 2));
  click.SetEventObject(tabs);
  tabs->GetEventHandler()->ProcessEvent(click);
  // The page change may come only once pending events have run, so the test waits for it before
  // looking at the tree.
  ASSERT_TRUE(kwtest::WaitFor([&] { return Doc().GetCurrentPageIndex() == 1; }));
  EXPECT_EQ(Selected(*frame), "Second");
  EXPECT_TRUE(SelectionInSight(*frame));
}

}  // namespace
