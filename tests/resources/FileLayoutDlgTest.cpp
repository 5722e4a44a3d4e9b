// The File Layout window over the small installation and project of the picker fixture.
#include <gtest/gtest.h>
#include <wx/splitter.h>

#include <filesystem>
#include <map>

#include <wx/menu.h>
#include <wx/textctrl.h>

#include "platform/profile/Profile.h"
#include "resources/pickers/ShellFolderPane.h"
#include "resources/toolkit/FileLayoutDlg.h"
#include "resources/toolkit/LayoutShellCtrls.h"
#include "tests/resources/PickerFixture.h"
#include "tests/common/OnScreen.h"

namespace fs = std::filesystem;

namespace {

class FileLayout : public kwtest::PickerFixture {
 protected:
  void SetUp() override {
    PickerFixture::SetUp();
    if (!kwtest::HaveDisplay()) GTEST_SKIP() << "needs a display";
  }
  void TearDown() override {
    Close();
    PickerFixture::TearDown();
  }
  CFileLayoutDlg& Open() {
    dlg = new CFileLayoutDlg(nullptr, projectResources);
    EXPECT_TRUE(kwtest::ShowOnScreen(dlg));
    return *dlg;
  }
  void Close() {
    if (dlg) dlg->Destroy();
    dlg = nullptr;
    wxTheApp->Yield(true);
  }
  // The name editors' text boxes below the window.
  static int TextBoxesIn(const wxWindow* window) {
    int count = 0;
    for (const wxWindow* child : window->GetChildren())
      count += (dynamic_cast<const wxTextCtrl*>(child) ? 1 : 0) + TextBoxesIn(child);
    return count;
  }
  static int Row(const CLayoutShellListCtrl* list, const std::string& name) {
    return list->Model().Find(name, true);
  }
  CFileLayoutDlg* dlg = nullptr;
};

TEST_F(FileLayout, FilesComeIntoTheProjectThroughTheResourceManagerOnly) {
  CFileLayoutDlg& d = Open();
  CLayoutPane* computer = d.GetComputerPane();
  CLayoutPane* project = d.GetProjectPane();
  EXPECT_EQ(project->GetTree()->GetRootPath(), cdRoot);
  ASSERT_TRUE(computer->GetTree()->SelectPath(outside.Path()));
  EXPECT_EQ(computer->GetList()->GetFolderPath(), outside.Path());
  EXPECT_EQ(computer->GetCombo()->GetShownFolder(), outside.Path());
  ASSERT_TRUE(project->GetTree()->SelectPath(cdRoot + "/Kivra/Images"));
  CLayoutShellListCtrl* files = project->GetList();
  EXPECT_EQ(files->GetFolderPath(), cdRoot + "/Kivra/Images");

  // Nothing selected above: nothing happens.
  d.AddFilesToProject();
  EXPECT_FALSE(fs::exists(cdRoot + "/Kivra/Images/holiday.png"));
  computer->GetList()->SelectRow(Row(computer->GetList(), "holiday.png"));
  d.AddFilesToProject();
  EXPECT_TRUE(fs::exists(cdRoot + "/Kivra/Images/holiday.png"));
  EXPECT_TRUE(fs::exists(outside / "holiday.png"));  // copied, never moved
  EXPECT_GE(Row(files, "holiday.png"), 0);

  // A picture dropped on the project's Audio folder still goes where the manager keeps
  // pictures, and a sound to the Audio folder.
  Write(outside / "beep.wav", "wav");
  Write(outside / "other.png", "png");
  ASSERT_TRUE(project->GetTree()->SelectPath(cdRoot + "/Kivra"));
  files->SetDropRow(Row(files, "Audio"));
  EXPECT_TRUE(files->DropFiles({outside / "other.png", outside / "beep.wav"}, false));
  EXPECT_TRUE(fs::exists(cdRoot + "/Kivra/Images/other.png"));
  EXPECT_TRUE(fs::exists(cdRoot + "/Kivra/Audio/beep.wav"));
  EXPECT_FALSE(fs::exists(cdRoot + "/Kivra/Audio/other.png"));

  // A list whose folder went away refuses the drop.
  fs::create_directories(cdRoot + "/Gone");
  files->SetDropRow(-1);
  files->SetFolder(cdRoot + "/Gone");
  fs::remove(cdRoot + "/Gone");
  EXPECT_FALSE(files->DropFiles({outside / "holiday.png"}, false));
}

TEST_F(FileLayout, ProtectedFoldersKeepTheirNamesAndPlaces) {
  CFileLayoutDlg& d = Open();
  CLayoutPane* project = d.GetProjectPane();
  CQXXTShellTreeCtrl* tree = project->GetTree();
  CLayoutShellListCtrl* list = project->GetList();
  ASSERT_TRUE(tree->SelectPath(cdRoot + "/Kivra"));
  EXPECT_TRUE(tree->IsSelectionProtected());
  EXPECT_FALSE(tree->RenameSelected("Other"));
  const int images = Row(list, "Images");
  ASSERT_GE(images, 0);
  EXPECT_FALSE(list->BeginRename(images));
  EXPECT_FALSE(list->Rename(images, "Pictures"));
  list->SelectRow(images);
  EXPECT_FALSE(list->DeleteSelection());  // the project half's delete button runs this too
  EXPECT_TRUE(fs::is_directory(cdRoot + "/Kivra/Images"));

  // What the author made is free: "New Folder", then "New Folder (2)", renamed in list and tree.
  // Each new folder opens its name for editing; the second one ends the first's editor (which
  // keeps its name), so the list holds one name editor; a refresh ends that one.
  EXPECT_TRUE(list->CreateNewFolder());
  EXPECT_TRUE(list->CreateNewFolder());
  EXPECT_EQ(TextBoxesIn(list), 1);
  ASSERT_NE(list->GetEditControl(), nullptr);
  EXPECT_EQ(list->GetEditControl()->GetValue(), "New Folder (2)");
  wxTheApp->Yield(true);
  EXPECT_TRUE(fs::is_directory(cdRoot + "/Kivra/New Folder"));
  EXPECT_TRUE(fs::is_directory(cdRoot + "/Kivra/New Folder (2)"));
  const int added = Row(list, "New Folder (2)");
  ASSERT_GE(added, 0);
  EXPECT_TRUE(list->Rename(added, "Extras"));
  EXPECT_TRUE(fs::is_directory(cdRoot + "/Kivra/Extras"));
  EXPECT_EQ(TextBoxesIn(list), 0);
  EXPECT_FALSE(list->Rename(Row(list, "Extras"), "New Folder"));  // taken
  ASSERT_TRUE(tree->SelectPath(cdRoot + "/Kivra/Extras"));
  EXPECT_FALSE(tree->IsSelectionProtected());
  EXPECT_TRUE(tree->RenameSelected("Bonus"));
  EXPECT_TRUE(fs::is_directory(cdRoot + "/Kivra/Bonus"));
  EXPECT_EQ(tree->GetSelectedPath(), cdRoot + "/Kivra/Bonus");
  // The root item never changes its name, protected or not.
  tree->SelectItem(tree->GetRootItem());
  EXPECT_FALSE(tree->RenameSelected("Root"));

  // The window closed right after New Folder, two name editors opened in a row.
  ASSERT_TRUE(tree->SelectPath(cdRoot + "/Kivra"));
  EXPECT_TRUE(list->CreateNewFolder());
  EXPECT_TRUE(list->CreateNewFolder());
  EXPECT_EQ(TextBoxesIn(list), 1);
}

TEST_F(FileLayout, FirstOpeningSizesTheWindowAndLaterOnesComeBackWhereTheyEnded) {
  {
    CFileLayoutDlg& d = Open();
    const wxRect work = wxGetClientDisplayRect();
    EXPECT_EQ(d.GetSize(), wxSize(std::min(775, work.width), std::min(580, work.height)));
    EXPECT_EQ(platform::profile::GetInt("FileLayoutDlg", "DoInitialResize", 1), 0);
    ASSERT_TRUE(d.GetProjectPane()->GetTree()->SelectPath(cdRoot + "/Kivra/Images"));
    ASSERT_TRUE(d.GetComputerPane()->GetTree()->SelectPath(outside.Path()));
    d.GetProjectPane()->GetTree()->SelectParent();
    EXPECT_EQ(d.GetProjectPane()->GetList()->GetFolderPath(), cdRoot + "/Kivra");
    d.SetSize(700, 500);
    Close();
  }
  EXPECT_EQ(platform::profile::GetString("BrowsePath", "My Proj", ""), cdRoot + "/Kivra");
  CFileLayoutDlg& again = Open();
  EXPECT_EQ(again.GetSize(), wxSize(700, 500));
  EXPECT_EQ(again.GetProjectPane()->GetList()->GetFolderPath(), cdRoot + "/Kivra");
  EXPECT_EQ(again.GetComputerPane()->GetList()->GetFolderPath(), outside.Path());
  // Up at the root does nothing.
  CQXXTShellTreeCtrl* tree = again.GetProjectPane()->GetTree();
  tree->SelectItem(tree->GetRootItem());
  tree->SelectParent();
  EXPECT_EQ(tree->GetSelectedPath(), cdRoot);
}

TEST_F(FileLayout, ItemMenuGreysDeleteAndRenameOfProtectedRows) {
  CFileLayoutDlg& d = Open();
  CLayoutShellListCtrl* list = d.GetProjectPane()->GetList();
  ASSERT_TRUE(d.GetProjectPane()->GetTree()->SelectPath(cdRoot + "/Kivra/Images"));
  Write(cdRoot + "/Kivra/Images/mine.png", "png");
  list->Refresh();
  std::map<int, bool> enabled;
  list->trackMenu = [&](wxMenu& menu, const wxPoint&) {
    enabled.clear();
    for (int id : {kLayoutCmdDelete, kLayoutCmdRename, kLayoutCmdPaste, kLayoutCmdCreateFolder})
      if (menu.FindItem(id)) enabled[id] = menu.IsEnabled(id);
    return wxID_NONE;
  };
  ASSERT_TRUE(d.GetProjectPane()->GetTree()->SelectPath(cdRoot + "/Kivra"));
  // The first row (Audio) is one of the project's folders too.
  list->ShowContextMenu(wxPoint(5, 5));
  EXPECT_EQ(enabled[kLayoutCmdDelete], false);
  EXPECT_EQ(enabled[kLayoutCmdRename], false);
  ASSERT_TRUE(d.GetProjectPane()->GetTree()->SelectPath(cdRoot + "/Kivra/Images"));
  list->SelectRow(Row(list, "mine.png"));
  list->ShowContextMenu(wxPoint(5, 5));
  EXPECT_EQ(enabled[kLayoutCmdDelete], true);
  EXPECT_EQ(enabled[kLayoutCmdRename], true);
  // Below the rows: the background menu.
  list->ShowContextMenu(wxPoint(5, list->GetClientSize().y - 5));
  EXPECT_EQ(enabled.count(kLayoutCmdCreateFolder), 1u);
  EXPECT_EQ(enabled.count(kLayoutCmdDelete), 0u);
}

}  // namespace
