// The Select File dialog over a small gallery and project, without its modal loop: the test
// opens it with Initialize and Show and presses OK through Accept.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "platform/profile/Profile.h"
#include "resources/pickers/SelectFileModel.h"
#include "resources/pickers/SelectFileDlg.h"
#include "resources/pickers/ShellFolderPane.h"
#include "tests/resources/PickerFixture.h"
#include "tests/common/OnScreen.h"

namespace {

// Keeps one dialog at a time in dlg and replaces the file preview with a recorder. The tests read
// the dialog's state, the recorded previews, the scripted prompt's messages and the profile, which
// is what outlives a dialog.
class SelectFile : public kwtest::PickerFixture {
 protected:
  void SetUp() override {
    PickerFixture::SetUp();
    if (!kwtest::HaveDisplay()) GTEST_SKIP() << "needs a display";
    // The first function makes the preview's window, the second is told which path to show. The
    // second captures this fixture, so TearDown has to clear both before the fixture is gone.
    SetSelectFilePreview({[](wxWindow* parent) { return new wxPanel(parent); },
                          [this](wxWindow*, const std::string& path) { previews.push_back(path); }});
  }
  void TearDown() override {
    // The dialog is destroyed before the preview functions are cleared and before the base
    // TearDown yields to delete it. dlg is null when a test was skipped or has closed the dialog
    // itself.
    if (dlg) dlg->Destroy();
    dlg = nullptr;
    SetSelectFilePreview({});
    PickerFixture::TearDown();
  }
  // Fills in what a caller of the dialog would set, before Initialize builds on it. The returned
  // reference is good until Close. dlg remembers only the latest dialog, so a test closes one
  // before it opens the next.
  CSelectFileDlg& Open(const std::string& type, const std::string& sub = {}, bool hide = false) {
    dlg = new CSelectFileDlg(nullptr);
    dlg->m_strResourceType = type;
    dlg->m_strGallerySubFolder = sub;
    dlg->m_bHideGalleryTab = hide;
    dlg->m_pProjectResources = &projectResources;
    dlg->m_pGalleryResources = &galleryResources;
    EXPECT_TRUE(dlg->Initialize());
    dlg->Show();
    return *dlg;
  }
  // Closes the dialog as its window goes away; what it keeps is in the profile then.
  void Close() {
    // Destroy only schedules the deletion of a window; the Yield carries it out, so that the
    // profile can be read as soon as Close returns.
    dlg->Destroy();
    dlg = nullptr;
    wxTheApp->Yield(true);
  }
  // Gives the row of a name in the list's model, or a negative number when the list doesn't show
  // it. It is looked up anew for each use, since a refill or another folder changes the rows.
  static int Row(const CShellListCtrl* list, const std::string& name) {
    return list->Model().Find(name, true);
  }

  CSelectFileDlg* dlg = nullptr;
  std::vector<std::string> previews;
};

// The three lists fill on their own, so each is waited for before its rows are read. Gallery
// starts at type plus sub-folder, project at the type's folder under Kivra, computer at home.
TEST_F(SelectFile, OpensAtTheCallersFoldersWithTheTypesPatternsAndTitles) {
  CSelectFileDlg& d = Open("Images", "Elements");
  auto* galleryList = d.GetList(SelectFileTab::Gallery);
  auto* projectList = d.GetList(SelectFileTab::Project);
  auto* computerList = d.GetList(SelectFileTab::System);
  ASSERT_TRUE(WaitShows(galleryList, gallery + "/Images/Elements"));
  ASSERT_TRUE(WaitShows(projectList, cdRoot + "/Kivra/Images"));
  // Nothing kept yet: the computer's tab starts at home, not at the bare Computer root.
  ASSERT_TRUE(WaitShows(computerList, wxGetHomeDir().ToStdString()));
  EXPECT_EQ(d.GetTabs()->GetPageCount(), 3u);
  EXPECT_EQ(d.GetTabs()->GetSelection(), 0);
  EXPECT_EQ(d.GetTitle(), "Select File - Gallery/Images/Elements");
  EXPECT_GE(Row(galleryList, "star.png"), 0);
  // The file is there on disk; the Images patterns, png and jpg, keep it out.
  EXPECT_LT(Row(galleryList, "notes.txt"), 0);
  EXPECT_GE(Row(projectList, "own.png"), 0);
  // Up stops at the gallery's type folder, without the sub-folder.
  EXPECT_EQ(galleryList->GetStartFolder(), gallery + "/Images");
  ASSERT_TRUE(galleryList->CanGoUp());
  galleryList->GoUp();
  ASSERT_TRUE(WaitShows(galleryList, gallery + "/Images"));
  EXPECT_FALSE(galleryList->CanGoUp());
  // The title is brought up to date by hand after the folder change; the tab changes below do it
  // by themselves.
  d.RefreshTitle();
  EXPECT_EQ(d.GetTitle(), "Select File - Gallery/Images");
  // Up in the project can climb past Kivra/Images as far as the project's base folder, which the
  // title shows as CD_ROOT.
  EXPECT_EQ(projectList->GetStartFolder(), cdRoot);

  // FindTab turns the kind of tab into its page number, which shifts when the gallery page is
  // hidden.
  d.GetTabs()->SetSelection(size_t(d.FindTab(SelectFileTab::Project)));
  EXPECT_EQ(d.GetTitle(), "Select File - CD_ROOT/Kivra/Images");
  d.GetTabs()->SetSelection(size_t(d.FindTab(SelectFileTab::System)));
  EXPECT_EQ(d.GetTitle(), "Select File - " + wxGetHomeDir());
}

TEST_F(SelectFile, OkRefusesNothingOrTooManyButSavesTheFoldersFirst) {
  CSelectFileDlg& d = Open("Images", "Elements");
  auto* galleryList = d.GetList(SelectFileTab::Gallery);
  auto* computerList = d.GetList(SelectFileTab::System);
  ASSERT_TRUE(WaitShows(galleryList, gallery + "/Images/Elements"));
  computerList->SetFolder(outside.Path());
  ASSERT_TRUE(WaitShows(computerList, outside.Path()));

  // Nothing is selected, so OK is refused, but the folders on show in the tabs have been stored by
  // then, as the profile checks below prove.
  EXPECT_FALSE(d.Accept());
  ASSERT_EQ(answers.messages.size(), 1u);
  EXPECT_EQ(answers.messages[0].text, "Please select a file.");
  EXPECT_EQ(answers.messages[0].caption, "Notice");
  // The gallery entry is named after type and sub-folder, "Images-Elements", so callers with
  // different sub-folders don't share a folder. The computer's entry carries the type alone.
  EXPECT_EQ(platform::profile::GetString(kSelFileGallerySection, "Images-Elements", ""),
            gallery + "/Images/Elements");
  EXPECT_EQ(platform::profile::GetString(kSelFileComputerSection, "Images", "?"),
            outside.Path());

  galleryList->SetFolder(gallery + "/Images");
  ASSERT_TRUE(WaitShows(galleryList, gallery + "/Images"));
  galleryList->SelectRow(Row(galleryList, "Elements"));
  EXPECT_FALSE(d.Accept());  // a folder is no file
  EXPECT_EQ(answers.messages.back().text, "Please select a file.");
  // The false adds the row to the selection instead of replacing it. Elements stays selected
  // beside photo.jpg, and OK still finds exactly one file because folders don't count.
  galleryList->SelectRow(Row(galleryList, "photo.jpg"), false);
  ASSERT_TRUE(d.Accept());
  EXPECT_EQ(d.GetSelectedPaths(), std::vector<std::string>{gallery + "/Images/photo.jpg"});
  EXPECT_EQ(d.GetSelectedPath(), gallery + "/Images/photo.jpg");
  // OK stops the preview.
  ASSERT_FALSE(previews.empty());
  EXPECT_EQ(previews.back(), "");

  Write(gallery + "/Images/second.png", "png");
  // The file was written after the list was filled, so a new fill is needed. Waiting for its end
  // alone could succeed before it has begun; the row's appearance proves that the new content is
  // in.
  galleryList->StartFillThread();
  ASSERT_TRUE(kwtest::WaitFor([&] { return !galleryList->IsFilling() && Row(galleryList, "second.png") >= 0; }));
  galleryList->SelectRow(Row(galleryList, "photo.jpg"));
  galleryList->SelectRow(Row(galleryList, "second.png"), false);
  EXPECT_FALSE(d.Accept());
  EXPECT_EQ(answers.messages.back().text, "Select only one file.");
  // The same two rows are accepted once several files are allowed. GetSelectedPath then joins the
  // paths with "|", so a caller that wants them one by one uses GetSelectedPaths.
  d.m_bMultipleSelection = true;
  ASSERT_TRUE(d.Accept());
  EXPECT_EQ(d.GetSelectedPaths().size(), 2u);
  EXPECT_EQ(d.GetSelectedPath(), d.GetSelectedPaths()[0] + "|" + d.GetSelectedPaths()[1]);
}

TEST_F(SelectFile, FirstFileIsPreviewedAndActivationChoosesAFileButEntersAFolder) {
  CSelectFileDlg& d = Open("Images");
  auto* galleryList = d.GetList(SelectFileTab::Gallery);
  ASSERT_TRUE(WaitShows(galleryList, gallery + "/Images"));
  // The Elements folder is in this list too, but it is passed over: the first file is photo.jpg,
  // and selecting it sets off the preview.
  d.SelectFirstFile();
  ASSERT_FALSE(previews.empty());
  EXPECT_EQ(previews.back(), gallery + "/Images/photo.jpg");
  EXPECT_EQ(d.GetLastPreviewed(), gallery + "/Images/photo.jpg");

  galleryList->SelectRow(Row(galleryList, "Elements"));
  galleryList->Activate();
  ASSERT_TRUE(WaitShows(galleryList, gallery + "/Images/Elements"));
  // Entering a folder leaves the dialog undecided, with return code 0. Activating a file below
  // gives wxID_OK without a call to Accept.
  EXPECT_EQ(d.GetReturnCode(), 0);
  galleryList->SelectRow(Row(galleryList, "star.png"));
  galleryList->Activate();
  EXPECT_EQ(d.GetReturnCode(), wxID_OK);
  EXPECT_EQ(d.GetSelectedPaths(), std::vector<std::string>{gallery + "/Images/Elements/star.png"});
}

TEST_F(SelectFile, HiddenGalleryGivesSystemAndProjectAndTheLastTabIsKeptPerType) {
  // Without the gallery there are two pages, System at 0 and Project at 1, so the stored 1 opens
  // the Project tab.
  EXPECT_TRUE(platform::profile::WriteInt(kSelFileLastTabSection, "Images", 1));
  {
    CSelectFileDlg& d = Open("Images", "", true);
    ASSERT_EQ(d.GetTabs()->GetPageCount(), 2u);
    // A hidden gallery has no list at all, so callers must be ready for null here.
    EXPECT_EQ(d.GetList(SelectFileTab::Gallery), nullptr);
    EXPECT_EQ(d.GetTabs()->GetSelection(), 1);
    EXPECT_EQ(d.GetActiveList(), d.GetList(SelectFileTab::Project));
    ASSERT_TRUE(WaitShows(d.GetActiveList(), cdRoot + "/Kivra/Images"));
    d.RefreshTitle();
    EXPECT_EQ(d.GetTitle(), "Select File - CD_ROOT/Kivra/Images");
    d.GetActiveList()->SelectRow(Row(d.GetActiveList(), "own.png"));
    ASSERT_TRUE(d.Accept());
    EXPECT_EQ(d.GetSelectedPath(), cdRoot + "/Kivra/Images/own.png");
    // Moves to the other tab after OK. The profile then holds 0 instead of the 1 it began with:
    // the tab shown last is kept, not the one the file was chosen on.
    d.GetTabs()->SetSelection(0);
    Close();
  }
  EXPECT_EQ(platform::profile::GetInt(kSelFileLastTabSection, "Images", -1), 0);
  EXPECT_NE(platform::profile::GetString(kSelFilePlacement, "WindowPlacement", ""), "");
  // Another type keeps its own tab; a stored tab the hidden form lacks starts at the first.
  EXPECT_TRUE(platform::profile::WriteInt(kSelFileLastTabSection, "Audio", 2));
  CSelectFileDlg& audio = Open("Audio", "", true);
  EXPECT_EQ(audio.GetTabs()->GetSelection(), 0);
}

TEST_F(SelectFile, MissingGallerySubFolderShowsTheTypeFolderAndAnEmptyTypeListsEverything) {
  {
    // The gallery's Audio folder holds only Music, so the asked sub-folder doesn't exist and the
    // list stays one level up.
    CSelectFileDlg& d = Open("Audio", "Sound Effects");
    ASSERT_TRUE(WaitShows(d.GetList(SelectFileTab::Gallery), gallery + "/Audio"));
    Close();
  }
  CSelectFileDlg& d = Open("");
  auto* list = d.GetList(SelectFileTab::Gallery);
  // The same folder that hid notes.txt from an Images dialog shows it here, because an empty type
  // brings no patterns.
  list->SetFolder(gallery + "/Images/Elements");
  ASSERT_TRUE(WaitShows(list, gallery + "/Images/Elements"));
  EXPECT_GE(Row(list, "notes.txt"), 0);
  EXPECT_GE(Row(list, "star.png"), 0);
}

TEST_F(SelectFile, ComputerPaneFolderBoxFollowsTheListAndTakesItElsewhere) {
  CSelectFileDlg& d = Open("Images");
  d.GetTabs()->SetSelection(size_t(d.FindTab(SelectFileTab::System)));
  auto* pane = dynamic_cast<CSelFileShellPane*>(d.GetTabs()->GetCurrentPage());
  ASSERT_TRUE(pane);
  CShellListCtrl* list = pane->GetList();
  list->SetFolder(outside.Path());
  ASSERT_TRUE(WaitShows(list, outside.Path()));
  EXPECT_EQ(pane->GetCombo()->GetShownFolder(), outside.Path());
  // The line of the folder above: the lines run from the top down to the folder.
  const auto& entries = pane->GetCombo()->Entries();
  ASSERT_GE(entries.size(), 3u);
  EXPECT_EQ(entries.back().path, outside.Path());
  // The last line is the folder itself, so size - 2 is its parent. The ASSERT on the size keeps
  // that index in range.
  pane->GetCombo()->PickLine(int(entries.size()) - 2);
  ASSERT_TRUE(WaitShows(list, std::filesystem::path(outside.Path()).parent_path().string()));
  pane->UpFolder();
  // One step up from the parent is expected to be "/", so the temporary folder must lie exactly
  // two levels deep, as /tmp/name does. Above "/" comes the Computer root with its empty path.
  ASSERT_TRUE(WaitShows(list, "/"));
  pane->UpFolder();
  ASSERT_TRUE(WaitShows(list, ""));
  pane->UpFolder();  // nothing above the Computer root
  EXPECT_EQ(list->GetFolderPath(), "");
}

TEST_F(SelectFile, ThePathBoxShowsTheSelectedFileAndTakesATypedFileOrFolder) {
  CSelectFileDlg& d = Open("Images");
  auto* galleryList = d.GetList(SelectFileTab::Gallery);
  ASSERT_TRUE(WaitShows(galleryList, gallery + "/Images"));
  wxTextCtrl* box = d.GetPathBox();
  ASSERT_NE(box, nullptr);
  // Selecting a row is enough to put the full path into the box; no OK is needed.
  galleryList->SelectRow(Row(galleryList, "photo.jpg"));
  EXPECT_EQ(box->GetValue(), gallery + "/Images/photo.jpg");

  // A folder opens on the computer's tab, a missing path is refused, a file is chosen.
  Write(outside / "sub/inner.png", "png");
  // ChangeValue sets the text without sending a text event, so nothing happens until
  // TakeTypedPath. False means that no file was chosen and the dialog stays open; the closing
  // slash is dropped from the folder shown.
  box->ChangeValue(wxString::FromUTF8(outside / "sub/"));
  EXPECT_FALSE(d.TakeTypedPath());
  EXPECT_EQ(d.GetTabs()->GetSelection(), d.FindTab(SelectFileTab::System));
  // The wait matters for the next steps: a bare name is joined to the folder on show, so the list
  // must have reached sub first. The message then quotes the joined path, not the typed one.
  ASSERT_TRUE(WaitShows(d.GetList(SelectFileTab::System), outside / "sub"));
  box->ChangeValue("nothing-here.png");
  EXPECT_FALSE(d.TakeTypedPath());
  ASSERT_FALSE(answers.messages.empty());
  EXPECT_EQ(answers.messages.back().text,
            "There is no file or folder \"" + (outside / "sub/nothing-here.png") + "\".");
  EXPECT_EQ(d.GetReturnCode(), 0);
  box->ChangeValue("inner.png");  // relative to the folder on show
  EXPECT_TRUE(d.TakeTypedPath());
  EXPECT_EQ(d.GetReturnCode(), wxID_OK);
  EXPECT_EQ(d.GetSelectedPaths(), std::vector<std::string>{outside / "sub/inner.png"});
}

TEST_F(SelectFile, TheLastFolderLookedAtIsWhereTheNextPickerOfAnyTypeStarts) {
  Write(outside / "music/song.ogg", "ogg");
  {
    CSelectFileDlg& d = Open("Images");
    d.GetTabs()->SetSelection(size_t(d.FindTab(SelectFileTab::System)));
    d.GetList(SelectFileTab::System)->SetFolder(outside / "music");
    ASSERT_TRUE(WaitShows(d.GetList(SelectFileTab::System), outside / "music"));
    Close();  // closed without OK: still remembered
  }
  {
    // No Audio dialog has kept a folder of its own yet, so this one falls back to the last folder
    // looked at, although an Images dialog left it.
    CSelectFileDlg& d = Open("Audio");
    ASSERT_TRUE(WaitShows(d.GetList(SelectFileTab::System), outside / "music"));
    Close();
  }
  // A type's own kept folder comes first; a folder that is gone is passed over.
  EXPECT_TRUE(platform::profile::WriteString(kSelFileComputerSection, "Videos", outside.Path()));
  CSelectFileDlg& d = Open("Videos");
  ASSERT_TRUE(WaitShows(d.GetList(SelectFileTab::System), outside.Path()));
  Close();
  std::filesystem::remove_all(outside / "music");
  // Stored again because the Videos dialog has been on another folder since. Audio has neither an
  // own entry nor a last folder that exists, which leaves the home folder.
  EXPECT_TRUE(platform::profile::WriteString(kSelFileLastFolderSection, kSelFileLastFolderEntry,
                                             outside / "music"));
  CSelectFileDlg& again = Open("Audio");
  ASSERT_TRUE(WaitShows(again.GetList(SelectFileTab::System), wxGetHomeDir().ToStdString()));
}

// The designer opens it from a pane inside its window (the property pane's file button): it is
// centred on that window where the window manager put it, not on the pane nor the screen's corner.
TEST_F(SelectFile, OpensCentredOnTheWindowOfItsOwnerWhereverItWasLastPlaced) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "Owner", wxPoint(300, 200), wxSize(900, 700));
  auto* pane = new wxPanel(frame, wxID_ANY, wxPoint(0, 400), wxSize(200, 250));
  // Placed by the window manager, if there is one.
  ASSERT_TRUE(kwtest::ShowOnScreen(frame));
  // The stored text asks for the corner 0,0 and a size of 640 by 420. The checks below expect the
  // size to be taken over and the corner to be ignored in favour of the owner.
  EXPECT_TRUE(
      platform::profile::WriteString(kSelFilePlacement, "WindowPlacement", "0,0,640,420,0"));
  // Built by hand instead of through Open, as this test needs a parent and the real modal loop.
  // The parent is the pane, yet the dialog should centre on the frame around it.
  dlg = new CSelectFileDlg(pane);
  dlg->m_strResourceType = "Images";
  dlg->m_pProjectResources = &projectResources;
  dlg->m_pGalleryResources = &galleryResources;
  wxRect owner, own;
  // Queued before ShowModal, because that call doesn't return until the dialog ends; the modal
  // loop runs it. Capturing locals by reference is fine since they outlive the loop. EndModal
  // stands outside the if, so the test ends even when the dialog never appears, and the empty
  // rectangles then fail the size check.
  wxTheApp->CallAfter([&] {
    if (kwtest::WaitUntilOnScreen(dlg)) owner = frame->GetRect(), own = dlg->GetRect();
    dlg->EndModal(wxID_CANCEL);
  });
  dlg->ShowModal();
  EXPECT_EQ(own.GetSize(), wxSize(640, 420));
  // The centres may differ by up to 30 pixels. With the frame at 300,200 and 900 by 700 its centre
  // is 750,550, which puts a 640 by 420 dialog at about 430,340, far from the stored corner.
  EXPECT_NEAR(own.x + own.width / 2, owner.x + owner.width / 2, 30);
  EXPECT_NEAR(own.y + own.height / 2, owner.y + owner.height / 2, 30);
  dlg->Destroy();
  // Cleared so that TearDown doesn't destroy the dialog a second time. The frame goes last because
  // its pane is the dialog's parent.
  dlg = nullptr;
  frame->Destroy();
}

TEST_F(SelectFile, ChosenFileEntersTheProjectOnlyThroughTheResourceManager) {
  std::string relative;
  ASSERT_TRUE(AddChosenFileToResources(projectResources, outside / "holiday.png", relative, nullptr));
  // The png extension leads to the Images folder of the project. The path handed back is relative
  // to the project's base folder and written with backslashes, while the file on disk is found
  // with forward slashes.
  EXPECT_EQ(relative, "Kivra\\Images\\holiday.png");
  EXPECT_TRUE(std::filesystem::exists(cdRoot + "/Kivra/Images/holiday.png"));
  EXPECT_FALSE(AddChosenFileToResources(projectResources, outside / "gone.png", relative, nullptr));
  ASSERT_FALSE(answers.messages.empty());
  // Only the beginning of the message is compared: rfind with position 0 gives 0 just when the
  // text starts with it. The reason that follows the blank line is left open.
  EXPECT_EQ(answers.messages.back().text.rfind("Failed to add file \"" + (outside / "gone.png") +
                                                   "\"\nto resources.\n\n",
                                               0),
            0u);
  EXPECT_EQ(answers.messages.back().caption, "Error");
}

}  // namespace
