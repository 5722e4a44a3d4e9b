/*
 * Starts the real main frame with a project and checks that its panes, menus and key handling work
 * together. Input is partly simulated mouse and keyboard events, which need a display, an active
 * window and the right focus, and partly commands sent straight to the router. Many effects arrive
 * later through the event loop, so the tests wait for a condition before they check or send the
 * next input. The layout dialogs, the customize sheet runner and the key bindings outlive a test,
 * so the fixture puts them back afterwards.
 */
#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "document/DesignDoc.h"
#include "objects/DesignObjectFactory.h"
#include "platform/framework/Prompt.h"
#include "resources/ShellListSubclasses.h"
#include "resources/pickers/GalleryPane.h"
#include "resources/pickers/ShellFolderPane.h"
#include "shell/CommandBars.h"
#include "shell/CommandIds.h"
#include "shell/CustomizeSheet.h"
#include "shell/ObjectBrowser.h"
#include "shell/ProjectExplorer.h"
#include "shell/WelcomeDlg.h"
#include "shell/WorkspaceLayouts.h"
#include "tests/common/GuiTest.h"
#include "tests/shell/ProjectFixture.h"
#include "tests/shell/ShellFixture.h"

namespace {

// kws60's start-up with a project of pages "Main" and "Second" on the command line.
class UiPanesInFrame : public kwtest::ShellFixture {
 protected:
  // The base class comes first because Dir() is used below. The Welcome screen is answered as
  // cancelled, so it cannot hold up a test.
  void SetUp() override {
    ShellFixture::SetUp();
    shell.runWelcome = [](CWelcomeDlg&) { return int(CWelcomeDlg::kCancelled); };
    project = kwtest::WriteDemoProject(Dir());
  }
  // Undoes what the tests change outside the fixture: the dialog runners and the key bindings. The
  // captured lambdas refer to locals of a finished test, so they must not stay installed.
  void TearDown() override {
    LayoutDialogs() = saved;
    CustomizeSheetRunner() = savedSheet;
    ResetKeyBindings();
    ShellFixture::TearDown();
  }
  // Uses EXPECT because the ASSERT macros cannot be used in a function that returns a value.
  // Callers therefore check the pointer themselves. A non-null frame alone does not prove that the
  // project was loaded; that failure is reported by the wait.
  CMainFrame* Start() {
    EXPECT_TRUE(shell.Start({project}));
    CMainFrame* frame = shell.GetFrame();
    EXPECT_TRUE(frame && kwtest::WaitFor([&] { return Doc().GetPathName() == project; }));
    if (frame) frame->SetSize(kwtest::UiWindowLeft(), 40, 510, 700);
    return frame;
  }
  CDesignDoc& Doc() { return *shell.GetDocument(); }
  // Gathers the state anew on each call, so the answer reflects the commands run just before. The
  // id must be a known command, since the lookup result is dereferenced unchecked.
  bool Enabled(CMainFrame* frame, int id) {
    return EvaluateCommand(*FindCommand(id), frame->GatherCommandState()).enabled;
  }

  std::string project;
  // Must be declared before the scoped object that refers to it, so that it is destroyed after it.
  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped{prompt};
  // Copied while the fixture is constructed, before a test body can replace the runners.
  SLayoutDialogs saved = LayoutDialogs();
  std::function<int(CCustomizeSheet&)> savedSheet = CustomizeSheetRunner();
};

TEST_F(UiPanesInFrame, PanesFollowTheDocumentAndAClickInTheTreeChangesThePage) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = Start();
  ASSERT_TRUE(frame);
  CKWSProjectExplorerdWnd* explorer = GetProjectExplorer(*frame);
  CObjectBrowserPane* objects = GetObjectBrowser(*frame);
  ASSERT_TRUE(explorer && objects);
  CKWSProjectExplorerTree& tree = *explorer->GetTree();
  ASSERT_TRUE(kwtest::WaitFor([&] { return tree.FindPageItem("Second").IsOk(); }));

  // An object added through the document shows in both panes.
  auto button = CreateObjectOfType(DOT_BUTTON);
  button->Name = "Play";
  Doc().GetPage(0)->Objects.push_back(std::move(button));
  // The object was pushed straight into the page's list, so the test asks for both pane refreshes
  // itself.
  Doc().Frame().UpdateProjectExplorer(3);
  Doc().Frame().RefreshObjectBrowser();
  EXPECT_TRUE(tree.FindItem(tree.GetRootItem(), "Play", kNodeObject).IsOk());
  EXPECT_EQ(objects->GetList()->GetItemCount(), 1u);

  // Selecting in the page reaches the tree through the frame's pane refresh.
  Doc().SetPrimarySelection("Play", -1);
  EXPECT_TRUE(kwtest::WaitFor([&] {
    return tree.GetSelection().IsOk() && tree.GetItemText(tree.GetSelection()) == "Play";
  }));
  EXPECT_TRUE(kwtest::WaitFor([&] { return objects->GetList()->IsSelected(0); }));

  // A click on the second page's item makes that page current.
  frame->Raise();
  const wxTreeItemId second = tree.FindPageItem("Second");
  // GetBoundingRect returns false for an item that is scrolled out of view or hidden under a
  // collapsed parent.
  tree.EnsureVisible(second);
  wxRect r;
  // The last argument limits the rectangle to the label, so its centre is on the text and not on
  // the indent beside it.
  ASSERT_TRUE(kwtest::WaitFor([&] { return tree.GetBoundingRect(second, r, true); }));
  wxUIActionSimulator sim;
  const wxPoint target = tree.ClientToScreen(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
  sim.MouseMove(target);
  // The pointer moves asynchronously; clicking before it arrives could hit another place.
  ASSERT_TRUE(kwtest::WaitFor([&] { return wxGetMousePosition() == target; }));
  sim.MouseClick();
  EXPECT_TRUE(kwtest::WaitFor([&] { return Doc().GetCurrentPageIndex() == 1; }));
  // "Second" has no objects, so an empty list shows that the object browser changed page too.
  EXPECT_TRUE(kwtest::WaitFor([&] { return objects->GetList()->GetItemCount() == 0; }));

  // Showing the explorer again refills its tree.
  frame->ShowPane(pane::kProjectExplorer, false);
  // Renamed while the explorer is hidden and without an update call, so the new name has to come
  // from the refill on showing.
  Doc().GetPage(1)->Name = "Renamed";
  frame->ShowPane(pane::kProjectExplorer, true);
  EXPECT_TRUE(kwtest::WaitFor([&] { return tree.FindPageItem("Renamed").IsOk(); }));
}

// The list runs its object commands' keys itself, once released: the frame must not run them
// on the press as well.
TEST_F(UiPanesInFrame, AnObjectCommandKeyInTheObjectBrowserRunsOnce) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = Start();
  ASSERT_TRUE(frame);
  CObjectBrowserPane* objects = GetObjectBrowser(*frame);
  ASSERT_TRUE(objects);
  frame->ShowPane(pane::kObjectBrowser, true);
  auto button = CreateObjectOfType(DOT_BUTTON);
  button->Name = "Play";
  Doc().GetPage(0)->Objects.push_back(std::move(button));
  Doc().Frame().RefreshObjectBrowser();
  Doc().SetPrimarySelection("Play", -1);
  ASSERT_TRUE(kwtest::WaitFor([&] { return objects->GetList()->IsSelected(0); }));
  int deletes = 0, selectAlls = 0;
  // The counter replaces the real handler, so the object stays on the page and a second run would
  // still be counted.
  frame->Router().SetHandler(cmd::kDelete, [&](int) { ++deletes; });
  frame->Router().SetHandler(cmd::kSelectAll, [&](int) { ++selectAlls; });

  frame->Raise();
  objects->GetList()->SetFocus();
  ASSERT_TRUE(kwtest::WaitFor([&] { return objects->GetList()->HasFocus(); }));
  wxUIActionSimulator sim;
  sim.Char(WXK_DELETE);
  // Select All is no list command: the frame runs it, after the Delete key is released.
  sim.Char('a', wxMOD_CONTROL);
  // Keys are handled in order, so once Select All has run, the Delete press and release are over.
  // Checking the count earlier could miss a second run.
  ASSERT_TRUE(kwtest::WaitFor([&] { return selectAlls == 1; }));
  EXPECT_EQ(deletes, 1);
}

// In a docked file list Delete and Ctrl+C, X, V act on the list's files; the object selected
// on the page is left alone and the frame's own commands do not run.
TEST_F(UiPanesInFrame, DockedFileListsKeepDeleteAndTheClipboardKeysForTheirFiles) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = Start();
  ASSERT_TRUE(frame);
  auto button = CreateObjectOfType(DOT_BUTTON);
  button->Name = "Play";
  Doc().GetPage(0)->Objects.push_back(std::move(button));
  Doc().SetPrimarySelection("Play", -1);
  // Runs per command id. It has to stay empty through all three lists, because the keys belong to
  // the file list that has the focus.
  std::map<int, int> ran;
  for (int id : {cmd::kDelete, cmd::kCopy, cmd::kCut, cmd::kPaste})
    frame->Router().SetHandler(id, [&ran, id](int) { ++ran[id]; });
  namespace fs = std::filesystem;
  const fs::path from = fs::path(Dir()) / "from", to = fs::path(Dir()) / "to";

  // The list is fetched through a function, so that the lookup happens after its pane has been
  // shown.
  const struct {
    const char* name;
    int pane, toggle;
    std::function<CShellListCtrl*()> list;
  } lists[] = {
      {"My Computer", pane::kSystemBrowser, cmd::kPaneSystemToggle,
       [&] { return frame->GetPaneContent<CShellBrowsePane>(pane::kSystemBrowser)->GetList(); }},
      {"Gallery", pane::kGallery, cmd::kPaneGalleryToggle,
       [&] { return frame->GetPaneContent<CGalleryPane>(pane::kGallery)->GetList(); }},
      {"Project Files", pane::kProjectBrowser, cmd::kPaneProjectBrowserToggle,
       [&] { return frame->GetPaneContent<CResShellListCtrl>(pane::kProjectBrowser); }},
  };
  wxUIActionSimulator sim;
  for (const auto& l : lists) {
    SCOPED_TRACE(l.name);
    // The previous list's round ended by moving the file, so both folders are built again with one
    // file in "from".
    fs::remove_all(from);
    fs::remove_all(to);
    fs::create_directories(from);
    fs::create_directories(to);
    std::ofstream(from / "a.txt") << "a";
    // The command is a toggle: sent to a pane that is already shown, it would hide it.
    if (!frame->IsPaneShown(l.pane)) frame->Router().Dispatch(l.toggle);
    CShellListCtrl* list = l.list();
    ASSERT_TRUE(list);
    auto showFolder = [&](const fs::path& folder) {
      // Filling goes on after SetFolder returns. The count is taken beforehand, because
      // IsFilling() alone could still be false from the previous folder and end the wait too
      // early.
      const int fills = list->FillCount();
      list->SetFolder(folder.string());
      return kwtest::WaitFor(
          [&] { return list->FillCount() > fills && !list->IsFilling(); });
    };
    auto focusList = [&] {
      frame->Raise();
      list->SetFocus();
      return kwtest::WaitFor([&] {
        // The focus may sit in a child window of the list, so the parents are searched as well.
        // The frame must also be active, or the simulated keys would go to another window.
        for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
          if (w == list) return frame->IsActive();
        return false;
      });
    };
    ASSERT_TRUE(showFolder(from));
    const int row = list->Model().Find("a.txt", true);
    ASSERT_GE(row, 0);
    list->SelectRow(row);
    ASSERT_TRUE(focusList());

    // Delete asks to move the file to the Trash (answered No here).
    prompt.messages.clear();
    // Set again for each list, as every round asks the question once more.
    prompt.answers = {platform::MessageAnswer::No};
    sim.Char(WXK_DELETE);
    ASSERT_TRUE(kwtest::WaitFor([&] { return !prompt.messages.empty(); }));
    EXPECT_EQ(prompt.messages[0].caption, "Move to Trash");
    EXPECT_TRUE(fs::exists(from / "a.txt"));

    // Ctrl+C puts the file on the clipboard; Ctrl+V in another folder copies it there.
    const auto clearClipboard = [] {
      wxClipboardLocker lock;
      // wxClipboardLocker offers only operator!, hence the double negation. Its destructor closes
      // the clipboard again.
      if (!!lock) wxTheClipboard->Clear();
    };
    // Removes files left by an earlier round, so that a count of one can come only from this key
    // press.
    clearClipboard();
    ASSERT_TRUE(focusList());
    sim.Char('c', wxMOD_CONTROL);
    const auto clipboardFiles = [] {
      wxFileDataObject files;
      wxClipboardLocker lock;
      // A clipboard that cannot be opened or holds no files gives an empty array, so the
      // surrounding wait simply tries again.
      if (!lock || !wxTheClipboard->IsSupported(wxDF_FILENAME) || !wxTheClipboard->GetData(files))
        return wxArrayString();
      return files.GetFilenames();
    };
    ASSERT_TRUE(kwtest::WaitFor([&] { return clipboardFiles().GetCount() == 1; }));
    EXPECT_EQ(fs::path(clipboardFiles()[0].ToStdString()), from / "a.txt");
    ASSERT_TRUE(showFolder(to));
    ASSERT_TRUE(focusList());
    sim.Char('v', wxMOD_CONTROL);
    ASSERT_TRUE(kwtest::WaitFor([&] { return fs::exists(to / "a.txt"); }));
    EXPECT_TRUE(fs::exists(from / "a.txt"));

    // Ctrl+X marks it for moving: the next paste moves it.
    ASSERT_TRUE(showFolder(from));
    // The folder was filled anew, so the row is looked up again instead of reusing the earlier
    // number.
    list->SelectRow(list->Model().Find("a.txt", true));
    ASSERT_TRUE(focusList());
    // Removes the copy made by Ctrl+V. Otherwise the final check would pass without a move, and
    // the paste would meet a file of the same name.
    fs::remove(to / "a.txt");
    // The same path is still there from Ctrl+C, and the wait below would succeed before Ctrl+X had
    // done anything.
    clearClipboard();
    sim.Char('x', wxMOD_CONTROL);
    ASSERT_TRUE(kwtest::WaitFor([&] { return clipboardFiles().GetCount() == 1; }));
    ASSERT_TRUE(showFolder(to));
    ASSERT_TRUE(focusList());
    sim.Char('v', wxMOD_CONTROL);
    // The source disappearing is what tells a move from a copy; the target is checked after it.
    ASSERT_TRUE(kwtest::WaitFor([&] { return !fs::exists(from / "a.txt"); }));
    EXPECT_TRUE(fs::exists(to / "a.txt"));

    // The streamed part is evaluated only on failure, when the map has a first entry to name.
    EXPECT_TRUE(ran.empty()) << ran.begin()->first;
    ASSERT_EQ(Doc().GetPage(0)->Objects.size(), 1u);
    std::vector<CKivraBaseObject*> selected;
    Doc().GetPage(0)->GetSelectedObjects(selected);
    EXPECT_EQ(selected.size(), 1u);
  }
}

TEST_F(UiPanesInFrame, LayoutCommandsSaveListAndRemoveCustomLayouts) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = Start();
  ASSERT_TRUE(frame);
  // With no custom layout saved there is nothing to remove, so the command starts out disabled.
  EXPECT_FALSE(Enabled(frame, cmd::kRemoveLayout));
  // Checks the name the dialog proposes, then replaces it with one that contains an ampersand.
  LayoutDialogs().runSave = [](CSaveLayoutDlg& dlg) {
    EXPECT_EQ(dlg.m_strName, "My Layout");
    dlg.m_strName = "Wide & Tall";
    return int(wxID_OK);
  };
  frame->Router().Dispatch(cmd::kSaveLayout);
  wxMenuItem* item = frame->FilledMenuBar()->FindItem(cmd::kLayoutCustomFirst);
  ASSERT_NE(item, nullptr);
  // A menu label treats a single & as a mnemonic mark, which GetItemLabelText strips. The name
  // comes back whole only if the item's label holds it doubled, as "Wide && Tall".
  EXPECT_EQ(item->GetItemLabelText(), "Wide & Tall");
  EXPECT_TRUE(Enabled(frame, cmd::kRemoveLayout));

  // A built-in layout moves the panes; the custom one brings them back.
  frame->Router().Dispatch(cmd::kLayoutV3);
  // Proves that the built-in layout differs from the saved one, so that the return of the explorer
  // below means something.
  EXPECT_FALSE(frame->IsPaneShown(pane::kProjectExplorer));
  frame->Router().Dispatch(cmd::kLayoutCustomFirst);
  EXPECT_TRUE(frame->IsPaneShown(pane::kProjectExplorer));

  // Removing asks first; No keeps the layout.
  LayoutDialogs().runRemove = [](CRemoveLayoutDlg& dlg) {
    // Acts like a press of OK: the dialog closes with wxID_OK only if its validation passes.
    return dlg.Validate() ? int(wxID_OK) : int(wxID_CANCEL);
  };
  prompt.answers = {platform::MessageAnswer::No};
  frame->Router().Dispatch(cmd::kRemoveLayout);
  EXPECT_TRUE(Enabled(frame, cmd::kRemoveLayout));
  prompt.answers = {platform::MessageAnswer::Yes};
  frame->Router().Dispatch(cmd::kRemoveLayout);
  EXPECT_FALSE(Enabled(frame, cmd::kRemoveLayout));
  // The menu entry has to go together with the layout, not just become disabled.
  EXPECT_EQ(frame->FilledMenuBar()->FindItem(cmd::kLayoutCustomFirst), nullptr);
  ASSERT_GE(prompt.messages.size(), 2u);
  EXPECT_EQ(prompt.messages.back().caption, "Confirm Remove");
}

TEST_F(UiPanesInFrame, CustomizeCommandsRunTheSheet) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = Start();
  ASSERT_TRUE(frame);
  int runs = 0;
  // Makes the same key assignment on both runs but ends the first with Cancel and the second with
  // OK, so the two results differ only by how the sheet was closed.
  CustomizeSheetRunner() = [&](CCustomizeSheet& sheet) {
    ++runs;
    sheet.GetShortcutsPage()->SelectCommand(cmd::kPreferences);
    sheet.GetShortcutsPage()->SetPendingKeys("Ctrl+Alt+P");
    sheet.GetShortcutsPage()->OnAssign();
    return runs == 1 ? int(wxID_CANCEL) : int(wxID_OK);
  };
  frame->Router().Dispatch(cmd::kCustomizeTools);
  // OnAssign alone must not change the live bindings: after Cancel the command still has no key.
  EXPECT_EQ(KeysOf(cmd::kPreferences), "");
  frame->Router().Dispatch(cmd::kCustomizeKeys);
  // Both commands, for tools and for keys, go through the same runner.
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(KeysOf(cmd::kPreferences), "Ctrl+Alt+P");
}

}  // namespace
