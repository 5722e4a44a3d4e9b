/*
 * Drives a real shell list over a folder on disk and checks both the rows it shows and what it
 * does to the files. A fill ends later than the call or disk change that starts it, so a test
 * acts, waits until the list's count of finished fills reaches the next number, and then reads the
 * rows. The count belongs to one list and keeps rising, so a step added to a test that causes a
 * refill shifts the numbers of the waits after it. Menus, prompts, the program launcher and the
 * owners are replaced by recorders, which lets the tests run without a user.
 */
#include <gtest/gtest.h>

#include <wx/clipbrd.h>
#include <wx/dcclient.h>
#include <wx/menu.h>

#include "resources/ShellGridView.h"

#include "platform/shell/Shell.h"
#include "resources/ShellListSubclasses.h"
#include "tests/resources/ShellListFixture.h"

namespace fs = std::filesystem;
using kwtest::WaitFor;
using kwtest::WriteFile;

namespace {

using Texts = std::vector<std::string>;

// The fixture's folder holds Sub, a.txt with 3000 bytes and b.png with 3. With the parent row on
// top that makes four rows: a.txt is row 2 and b.png row 3.
class ShellListCtrlTest : public kwtest::ShellListFixture {};

TEST_F(ShellListCtrlTest, FillListsTheFolderInEveryViewWithTheParentRowFirst) {
  MakeList(CShellListCtrl::kViewDetails);
  // The trailing slash is passed on purpose to be dropped: the path read back has none.
  list->SetFolder(folder.string() + "/");
  ASSERT_TRUE(WaitFilled(1));
  EXPECT_EQ(list->GetFolderPath(), folder.string());
  EXPECT_EQ(Names(), (Texts{"..", "Sub", "a.txt", "b.png"}));
  EXPECT_EQ(list->GetItemCount(), 4);
  // 3000 / 1024 is about 2.9, so the size is cut down to whole KB; rounding would show 3 KB.
  EXPECT_EQ(list->GetItemText(2, 1), "2 KB");
  EXPECT_FALSE(list->GetItemText(3, 2).empty());  // the desktop's type name
  for (int view : {CShellListCtrl::kViewIcons, CShellListCtrl::kViewSmallIcons,
                   CShellListCtrl::kViewList, CShellListCtrl::kViewDetails}) {
    // Nothing waits after the switch, so the new view has to show the rows already held instead of
    // clearing them for a refill.
    list->SetView(view);
    EXPECT_EQ(list->GetViewType(), view);
    EXPECT_EQ(list->GetItemCount(), 4) << view;
    EXPECT_EQ(list->GetItemText(1), "Sub") << view;
  }
}

TEST_F(ShellListCtrlTest, StartFolderHasNoParentRowAndAMissingFolderShowsTheComputer) {
  MakeList(CShellListCtrl::kViewList);
  list->SetStartFolder(folder.string());
  ASSERT_TRUE(WaitFilled(1));
  EXPECT_FALSE(list->CanGoUp());
  EXPECT_EQ(Names(), (Texts{"Sub", "a.txt", "b.png"}));
  // At the start folder going up does nothing, so the path can be compared at once without waiting
  // for a fill.
  list->GoUp();
  EXPECT_EQ(list->GetFolderPath(), folder.string());

  list->SetFolder((folder / "gone").string());
  ASSERT_TRUE(WaitFilled(2));
  // The empty path stands for the computer level, whose rows include the root directory.
  EXPECT_EQ(list->GetFolderPath(), "");
  const auto names = Names();
  EXPECT_NE(std::find(names.begin(), names.end(), "/"), names.end());
  ASSERT_NE(list->Model().Record(0), nullptr);
  EXPECT_TRUE(list->Model().Record(0)->m_bDrive);  // drives first
}

TEST_F(ShellListCtrlTest, AFolderChangeDuringAFillShowsOnlyTheLastFolder) {
  MakeList(CShellListCtrl::kViewDetails);
  list->SetFolder(folder.string());
  // No wait comes between the two calls, so the first folder is given up before its rows are
  // shown. The count of 1 below proves that the abandoned fill is not counted.
  list->SetFolder((folder / "Sub").string());
  ASSERT_TRUE(WaitFilled(1));
  EXPECT_EQ(list->FillCount(), 1);
  EXPECT_EQ(list->GetFolderPath(), (folder / "Sub").string());
  EXPECT_EQ(Names(), (Texts{".."}));
}

TEST_F(ShellListCtrlTest, OutsideChangesRefillOnceEachAndKeepTheSelection) {
  MakeList(CShellListCtrl::kViewDetails);
  list->SetFolder(folder.string());
  ASSERT_TRUE(WaitFilled(1));
  list->SelectRow(RowOf("b.png"));
  {
    // Written in several steps: still one change.
    std::ofstream out(folder / "c.txt");
    // Each flush passes its line to the file at once, so the folder's watcher can see several
    // writes before the file is closed.
    for (int i = 0; i < 5; ++i) out << "line\n" << std::flush;
  }
  ASSERT_TRUE(WaitFilled(2));
  EXPECT_EQ(Names(), (Texts{"..", "Sub", "a.txt", "b.png", "c.txt"}));
  EXPECT_EQ(list->GetFirstSelectedItem()->m_strName, "b.png");
  fs::remove(folder / "c.txt");
  ASSERT_TRUE(WaitFilled(3));
  // Had the file's writing brought two refills, this one would still list it.
  EXPECT_EQ(list->FillCount(), 3);
  EXPECT_EQ(Names(), (Texts{"..", "Sub", "a.txt", "b.png"}));
  EXPECT_EQ(list->GetFirstSelectedItem()->m_strName, "b.png");
}

TEST_F(ShellListCtrlTest, HeaderClicksSortDescendingFirstWithTheParentRowOnTop) {
  MakeList(CShellListCtrl::kViewDetails);
  list->SetFolder(folder.string());
  ASSERT_TRUE(WaitFilled(1));
  wxListEvent click(wxEVT_LIST_COL_CLICK, list->GetId());
  // Column 1 is the size. The first click gives 3000, 3 and then the folder; the second reverses
  // these three, while the parent row keeps its place.
  click.m_col = 1;
  list->GetEventHandler()->ProcessEvent(click);
  EXPECT_EQ(Names(), (Texts{"..", "a.txt", "b.png", "Sub"}));
  list->GetEventHandler()->ProcessEvent(click);
  EXPECT_EQ(Names(), (Texts{"..", "Sub", "b.png", "a.txt"}));
}

TEST_F(ShellListCtrlTest, NewFolderTakesTheNextNumberAndStartsItsRename) {
  fs::create_directory(folder / "New Folder");
  fs::create_directory(folder / "New Folder (2)");
  MakeList(CShellListCtrl::kViewDetails);
  list->SetFolder(folder.string());
  ASSERT_TRUE(WaitFilled(1));
  list->CreateNewFolder();
  // The edit box can open only on a row that exists, so the new folder has to be listed before the
  // control is looked for.
  ASSERT_TRUE(WaitFilled(2));
  EXPECT_TRUE(fs::is_directory(folder / "New Folder (3)"));
  ASSERT_NE(list->GetEditControl(), nullptr);
  EXPECT_EQ(list->GetEditControl()->GetValue(), "New Folder (3)");
  list->GetEditControl()->SetValue("Pictures");
  // False means the edit is accepted. The rename on disk brings the third fill, after which the
  // selection is expected on the new name.
  list->EndEditLabel(false);
  ASSERT_TRUE(WaitFilled(3));
  EXPECT_TRUE(fs::is_directory(folder / "Pictures"));
  EXPECT_EQ(list->GetFirstSelectedItem()->m_strName, "Pictures");
}

TEST_F(ShellListCtrlTest, RenameRefusesSeparatorsAndNamesThatExist) {
  MakeList(CShellListCtrl::kViewDetails);
  list->SetFolder(folder.string());
  ASSERT_TRUE(WaitFilled(1));
  // The first name would lead out of the folder, the second would overwrite another file.
  for (const char* typed : {"../a.txt", "b.png"}) {
    list->SelectRow(RowOf("a.txt"));
    list->InvokeVerb("rename");
    ASSERT_NE(list->GetEditControl(), nullptr);
    list->GetEditControl()->SetValue(typed);
    list->EndEditLabel(false);
    EXPECT_TRUE(fs::exists(folder / "a.txt")) << typed;
  }
  // Still 3 bytes: the 3000 of a.txt did not replace them.
  EXPECT_EQ(fs::file_size(folder / "b.png"), 3u);
  // One message for each refused name.
  EXPECT_EQ(answers.messages.size(), 2u);
  // The parent row cannot be renamed.
  list->SelectRow(0);
  list->InvokeVerb("rename");
  EXPECT_EQ(list->GetEditControl(), nullptr);
}

TEST_F(ShellListCtrlTest, DropCopiesAsksBeforeReplacingAndRefusesAMissingFolder) {
  const fs::path source = root / "source";
  fs::create_directories(source / "Folder");
  WriteFile(source / "a.txt", "new");
  WriteFile(source / "new.txt", "n");
  WriteFile(source / "Folder" / "inner.txt", "i");
  MakeList(CShellListCtrl::kViewDetails);
  list->SetFolder(folder.string());
  ASSERT_TRUE(WaitFilled(1));
  // One answer is enough, since a.txt is the only dropped name that the folder already holds.
  answers.answers = {platform::MessageAnswer::No};
  // The last argument false asks for a copy, so the sources stay. The result is true although the
  // user declined one of the three.
  EXPECT_TRUE(list->DropFiles(
      {(source / "a.txt").string(), (source / "new.txt").string(), (source / "Folder").string()},
      false));
  EXPECT_EQ(answers.messages.size(), 1u);
  EXPECT_EQ(fs::file_size(folder / "a.txt"), 3000u);  // not replaced
  EXPECT_TRUE(fs::exists(folder / "new.txt"));
  EXPECT_TRUE(fs::exists(folder / "Folder" / "inner.txt"));
  EXPECT_TRUE(fs::exists(source / "new.txt"));
  ASSERT_TRUE(WaitFilled(2));
  EXPECT_NE(RowOf("new.txt"), -1);

  // Moving a folder into itself is refused.
  list->SetFolder((folder / "Folder").string());
  ASSERT_TRUE(WaitFilled(3));
  // The list shows the very folder it is given to move, so source and target are the same. Its
  // content has to survive the refusal.
  EXPECT_FALSE(list->DropFiles({(folder / "Folder").string()}, true));
  EXPECT_TRUE(fs::exists(folder / "Folder" / "inner.txt"));

  // The list still shows this folder when it disappears. The drop follows without a wait, so it
  // has to notice the missing target itself, and a refused move must leave the source in place.
  fs::remove_all(folder / "Folder");
  EXPECT_FALSE(list->DropFiles({(source / "new.txt").string()}, true));
  EXPECT_TRUE(fs::exists(source / "new.txt"));
}

TEST_F(ShellListCtrlTest, CutAndPasteMovesThroughTheDesktopClipboardAndCopyCopies) {
  const fs::path other = root / "other";
  fs::create_directory(other);
  MakeList(CShellListCtrl::kViewDetails);
  list->SetFolder(folder.string());
  ASSERT_TRUE(WaitFilled(1));
  list->SelectRow(RowOf("a.txt"));
  // False adds the row to the selection instead of replacing it, so both files are cut.
  list->SelectRow(RowOf("b.png"), false);
  list->CopySelectionToClipboard(true);
  {
    // The block closes the clipboard again before Paste needs to open it.
    wxClipboardLocker lock;
    ASSERT_FALSE(!lock);
    // This format says whether the files were cut or copied, which a plain list of file names
    // cannot. Both are offered so that programs knowing just the plain list can paste too.
    EXPECT_TRUE(wxTheClipboard->IsSupported(wxDataFormat("x-special/gnome-copied-files")));
    EXPECT_TRUE(wxTheClipboard->IsSupported(wxDF_FILENAME));
  }
  list->SetFolder(other.string());
  ASSERT_TRUE(WaitFilled(2));
  ASSERT_TRUE(list->Paste());
  EXPECT_TRUE(fs::exists(other / "a.txt"));
  EXPECT_TRUE(fs::exists(other / "b.png"));
  EXPECT_FALSE(fs::exists(folder / "a.txt"));

  // The pasted files become rows with the refill; before it, looking up a.txt could find nothing
  // to select.
  ASSERT_TRUE(WaitFilled(3));
  list->SelectRow(RowOf("a.txt"));
  list->CopySelectionToClipboard(false);
  list->SetFolder(folder.string());
  ASSERT_TRUE(WaitFilled(4));
  // The file was copied this time, so it has to exist in both folders afterwards.
  ASSERT_TRUE(list->Paste());
  EXPECT_TRUE(fs::exists(other / "a.txt"));
  EXPECT_TRUE(fs::exists(folder / "a.txt"));
}

TEST_F(ShellListCtrlTest, ActivationEntersFoldersGoesUpAndOpensFilesWithTheirProgram) {
  std::vector<std::vector<std::string>> launched;
  // Records the argument list and reports success, so no program starts.
  platform::shell::SetLauncher([&launched](const std::vector<std::string>& argv) {
    launched.push_back(argv);
    return 0;
  });
  MakeList(CShellListCtrl::kViewList);
  list->SetFolder(folder.string());
  ASSERT_TRUE(WaitFilled(1));
  list->SelectRow(RowOf("b.png"));
  list->Activate();
  ASSERT_EQ(launched.size(), 1u);
  // The path is an argument of its own, so blanks in it would need no quoting.
  EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", (folder / "b.png").string()}));
  list->SelectRow(RowOf("Sub"));
  list->Activate();
  ASSERT_TRUE(WaitFilled(2));
  EXPECT_EQ(list->GetFolderPath(), (folder / "Sub").string());
  list->SelectRow(0);
  list->Activate();
  ASSERT_TRUE(WaitFilled(3));
  EXPECT_EQ(list->GetFolderPath(), folder.string());
  // The folder it came from is selected.
  EXPECT_EQ(list->GetFirstSelectedItem()->m_strName, "Sub");
  // The launcher refers to a local vector, so it is taken out before that vector goes.
  platform::shell::SetLauncher(nullptr);
}

TEST_F(ShellListCtrlTest, BackgroundMenuGreysLineUpOutsideIconViewsAndStoresTheView) {
  MakeList(CShellListCtrl::kViewList);
  list->SetFolder(folder.string());
  ASSERT_TRUE(WaitFilled(1));
  // Starts as true so that the check for false also proves that the menu hook ran.
  bool lineUpEnabled = true;
  // The hook takes the place of showing the menu, which would wait for a click. What it returns is
  // carried out as the chosen command, here the switch to details.
  list->trackMenu = [&lineUpEnabled](wxMenu& menu, const wxPoint&) {
    lineUpEnabled = menu.IsEnabled(kShellCmdLineUp);
    return int(kShellCmdDetails);
  };
  list->ShowContextMenu(wxPoint(400, 300));
  EXPECT_FALSE(lineUpEnabled);
  EXPECT_EQ(list->GetViewType(), CShellListCtrl::kViewDetails);
  // The chosen view is stored under the same key from which the fixture sets a list's first view.
  // The default of -1 would reveal a missing entry.
  EXPECT_EQ(platform::profile::GetInt("LastViewMode", "ShellListCtrl", -1), 1);
}

TEST_F(ShellListCtrlTest, EveryViewRenamesInPlaceAndItsMenusFollowThePointer) {
  int fills = 0;
  for (int view : {CShellListCtrl::kViewIcons, CShellListCtrl::kViewSmallIcons,
                   CShellListCtrl::kViewList, CShellListCtrl::kViewDetails}) {
    SCOPED_TRACE(view);
    if (frame) frame->Destroy();
    frame = nullptr;
    MakeList(view);
    list->SetFolder(folder.string());
    ASSERT_TRUE(WaitFilled(1));
    // A new list is made in each pass, so its fills are counted from the start again.
    fills = 1;
    // The files stay on disk between passes: row 3 is b.png in the first pass and later the file
    // that the pass before renamed.
    const std::string oldName = list->Model().Record(3)->m_strName;  // the last file
    const std::string newName = "renamed" + std::to_string(view) + ".png";
    wxRect rect;
    ASSERT_TRUE(list->GetItemRect(3, rect, wxLIST_RECT_LABEL));
    bool itemMenu = false, lineUp = false;
    list->trackMenu = [&](wxMenu& menu, const wxPoint&) {
      itemMenu = menu.FindItem(kShellCmdOpen) != nullptr;
      lineUp = menu.FindItem(kShellCmdLineUp) && menu.IsEnabled(kShellCmdLineUp);
      // Picking Rename opens the edit box, while wxID_NONE leaves the background menu without a
      // choice.
      return itemMenu ? int(kShellCmdRename) : int(wxID_NONE);
    };
    // Four pixels into the label at half its height lies on the row in every view. The click also
    // has to select that row, as nothing was selected before.
    list->ShowContextMenu(wxPoint(rect.x + 4, rect.y + rect.height / 2));
    EXPECT_TRUE(itemMenu);
    EXPECT_EQ(list->GetFirstSelectedItem()->m_strName, oldName);
    ASSERT_NE(list->GetEditControl(), nullptr);
    EXPECT_EQ(list->GetEditControl()->GetValue(), oldName);
    list->GetEditControl()->SetValue(newName);
    EXPECT_TRUE(list->EndEditLabel(false));
    EXPECT_EQ(list->GetEditControl(), nullptr);
    ASSERT_TRUE(WaitFilled(++fills));
    EXPECT_TRUE(fs::exists(folder / newName));
    EXPECT_EQ(list->GetFirstSelectedItem()->m_strName, newName);

    // Below the last row: the background menu, whose Line Up is for the icon views.
    const wxSize client = list->GetClientSize();
    list->ShowContextMenu(wxPoint(client.x - 5, client.y - 5));
    EXPECT_FALSE(itemMenu);
    EXPECT_EQ(lineUp, view == CShellListCtrl::kViewIcons || view == CShellListCtrl::kViewSmallIcons);

    // A cancelled edit renames nothing.
    list->SelectRow(RowOf(newName));
    list->InvokeVerb("rename");
    ASSERT_NE(list->GetEditControl(), nullptr);
    list->GetEditControl()->SetValue("other.png");
    list->EndEditLabel(true);
    EXPECT_TRUE(fs::exists(folder / newName));
    EXPECT_FALSE(fs::exists(folder / "other.png"));
  }
}

TEST_F(ShellListCtrlTest, ListViewFlowsNamesDownColumnsThatScrollSideways) {
  // Counting from 100 keeps the numbers at three digits, so order by name equals order by number
  // and file179.txt comes last. With the four rows of the fixture the list holds 84.
  for (int i = 0; i < 80; ++i) WriteFile(folder / ("file" + std::to_string(100 + i) + ".txt"), "f");
  MakeList(CShellListCtrl::kViewList);
  list->SetFolder(folder.string());
  ASSERT_TRUE(WaitFilled(1));
  ASSERT_NE(list->GridView(), nullptr);
  const int perColumn = list->GridView()->Geometry().PerUnit();
  ASSERT_GT(perColumn, 1);
  // With everything in a single column, the row numbered perColumn used below would not exist.
  ASSERT_LT(perColumn, list->GetItemCount());
  wxRect first, below, right;
  list->GetItemRect(0, first);
  list->GetItemRect(1, below);
  // Rows count from 0, so this one is the top of the second column.
  list->GetItemRect(perColumn, right);
  EXPECT_EQ(below.x, first.x);
  EXPECT_GT(below.y, first.y);
  EXPECT_EQ(right.y, first.y);
  EXPECT_GE(right.x, first.GetRight());
  // Every name fits its column: the widest is the longest name.
  wxClientDC dc(list->GridView());
  // Text has to be measured in the view's own font for its width to compare with the cell's.
  dc.SetFont(list->GridView()->GetFont());
  EXPECT_GT(first.width, dc.GetTextExtent("file179.txt").x);

  const int last = list->GetItemCount() - 1;
  // Selecting the last row scrolls it into sight. Rectangles are relative to the window, so row 0
  // then gets a negative x.
  list->SelectRow(last);
  wxRect shown;
  list->GetItemRect(last, shown);
  EXPECT_TRUE(wxRect(list->GetClientSize()).Contains(shown)) << shown.x << "," << shown.y;
  list->GetItemRect(0, first);
  EXPECT_LT(first.x, 0);
  // The hidden report still answers the owners' questions about the rows.
  EXPECT_EQ(list->GetItemText(last), "file179.txt");
  EXPECT_EQ(list->FirstSelectedRow(), last);
}

// The Select File dialog's side of its lists.
class FakeSelectFileOwner : public ISelectFileOwner {
 public:
  void ChooseFile(const std::string& path) override { chosen.push_back(path); }
  void OnFileSelected(const std::string& path) override { previewed.push_back(path); }
  std::vector<std::string> chosen, previewed;
};

TEST_F(ShellListCtrlTest, SelectFileListChoosesFilesEntersFoldersAndTellsItsFolder) {
  FakeSelectFileOwner owner;
  auto* l = MakeList<CSelFileShellListCtrl>(CShellListCtrl::kViewList);
  std::vector<std::string> folders;
  // The list's command event travels up to its parent, so the frame can hear it. Binding before
  // the first SetFolder catches both folders.
  frame->Bind(KW_EVT_SHELLLIST_FOLDER,
              [&folders](wxCommandEvent& e) { folders.push_back(e.GetString().utf8_string()); });
  l->m_pOwnerDlg = &owner;
  l->SetFolder((folder / "Sub").string());
  ASSERT_TRUE(WaitFilled(1));
  l->SelectFirstFile();  // only the parent row: nothing
  EXPECT_EQ(l->FirstSelectedRow(), -1);
  l->SetFolder(folder.string());
  ASSERT_TRUE(WaitFilled(2));
  EXPECT_EQ(folders, (std::vector<std::string>{(folder / "Sub").string(), folder.string()}));
  // The parent row and Sub are passed over, so a.txt is the first row taken.
  l->SelectFirstFile();
  EXPECT_EQ(l->GetFirstSelectedItem()->m_strName, "a.txt");
  // The owner gets the path and the list stays where it is, instead of opening the file.
  l->Activate();
  EXPECT_EQ(owner.chosen, (std::vector<std::string>{(folder / "a.txt").string()}));
  EXPECT_EQ(l->GetFolderPath(), folder.string());
  // A folder or the parent row previews nothing.
  l->SelectRow(0);
  l->Activate();
  EXPECT_EQ(owner.previewed.back(), "");
  ASSERT_TRUE(WaitFilled(3));
  EXPECT_EQ(l->GetFolderPath(), root.string());
  // Activating the parent row changed the folder but chose nothing more.
  EXPECT_EQ(owner.chosen.size(), 1u);
}

class FakeBrowserHost : public IResourceBrowserHost {
 public:
  void ShowResourcePreview(const std::string& path) override { previews.push_back(path); }
  // Both calls add to one string, which keeps their order as well as their number.
  void StopWorkerThreads() override { calls += "stop "; }
  void RestartWorkerThreads() override { calls += "restart "; }
  std::vector<std::string> previews;
  std::string calls;
};

TEST_F(ShellListCtrlTest, ResourceListPreviewsFilesOnlyAndStillsTheFrameAroundDrops) {
  FakeBrowserHost host;
  SetResourceBrowserHost(&host);
  auto* l = MakeList<CResShellListCtrl>(CShellListCtrl::kViewList);
  l->SetFolder(folder.string());
  ASSERT_TRUE(WaitFilled(1));
  l->SelectRow(RowOf("b.png"));
  l->SelectRow(RowOf("Sub"));
  l->SelectRow(0);
  l->Activate();  // the parent row
  // Three selections call for at least three previews. The exact number is left open, because
  // activating the parent row may add more.
  ASSERT_GE(host.previews.size(), 3u);
  EXPECT_EQ(host.previews[0], (folder / "b.png").string());
  EXPECT_EQ(host.previews[1], "");
  EXPECT_EQ(host.previews.back(), "");
  ASSERT_TRUE(WaitFilled(2));
  WriteFile(root / "drop.txt", "d");
  l->SetFolder(folder.string());
  ASSERT_TRUE(WaitFilled(3));
  EXPECT_TRUE(l->DropFiles({(root / "drop.txt").string()}, false));
  // One stop and one restart, in this order, for the whole drop.
  EXPECT_EQ(host.calls, "stop restart ");
  // The host is a local object, so the registration must not outlive it.
  SetResourceBrowserHost(nullptr);
}

}  // namespace
