// The Select File dialog and the gallery pane in the running frame, over the installation's
// own gallery: Insert Image opens the dialog and the chosen picture becomes an image object
// whose file is copied into the project.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <type_traits>

#include <wx/imagpng.h>
#include <wx/notebook.h>
#include <wx/timer.h>

#include "document/DesignDoc.h"
#include "objects/KivraImageObject.h"
#include "platform/framework/Prompt.h"
#include "properties/pages/PageServices.h"
#include "resources/pickers/GalleryPane.h"
#include "resources/pickers/SelectFileDlg.h"
#include "resources/pickers/ShellFolderPane.h"
#include "resources/toolkit/FileLayoutDlg.h"
#include "resources/toolkit/LayoutShellCtrls.h"
#include "shell/CommandIds.h"
#include "shell/MainFrame.h"
#include "shell/WelcomeDlg.h"
#include "tests/shell/ProjectFixture.h"
#include "tests/shell/ScreenGrab.h"
#include "tests/shell/ShellFixture.h"

namespace fs = std::filesystem;

namespace {

// A test first arms WhenDialogOpens and then dispatches the command. The command sits in the
// dialog's modal loop until the dialog ends, so the armed callback is the way to act on it, and
// the test's locals that it captures by reference are still alive while it runs.
class SelectFileInFrame : public kwtest::DemoProjectShellFixture {
 protected:
  // The timer goes before the base closes the shell, so that no tick can walk windows that are
  // being torn down.
  void TearDown() override {
    m_timer.reset();
    DemoProjectShellFixture::TearDown();
  }
  // Runs fn on the Select File dialog from its own modal loop once a command has opened it.
  template <class Dialog = CSelectFileDlg>
  void WhenDialogOpens(std::function<void(std::type_identity_t<Dialog>&)> fn) {
    // The timer is a member because it must outlive this call. Arming again replaces the old
    // timer, so one expectation is active at a time.
    m_timer = std::make_unique<wxTimer>();
    wxTimer* timer = m_timer.get();
    timer->Bind(wxEVT_TIMER, [timer, fn](wxTimerEvent&) {
      // The frame fails the cast, and a dialog that exists but is not yet modal or shown is passed
      // over, to be looked at again 30 ms later.
      for (wxWindow* w : wxTopLevelWindows) {
        auto* dlg = dynamic_cast<Dialog*>(w);
        if (!dlg || !dlg->IsModal() || !dlg->IsShown()) continue;
        // Ticks go on inside a modal loop. Without the stop, fn would be queued again on the next
        // tick, while the dialog is still open.
        timer->Stop();
        dlg->CallAfter([dlg, fn] {
          // An ASSERT that fails in fn returns from fn alone, so the lines after this call still
          // run and close the dialog.
          fn(*dlg);
          // A test that failed to close the dialog must not hang the run.
          if (dlg->IsModal()) dlg->EndModal(wxID_CANCEL);
        });
        return;
      }
    });
    timer->Start(30);
  }
  // With KW_SHOT_DIR set, the window is saved there for a look.
  static void Shoot(wxWindow& window, const std::string& name) {
    const char* dir = std::getenv("KW_SHOT_DIR");
    if (!dir) return;
    // SaveFile needs the PNG handler registered; looking for it first keeps a second shot from
    // adding another one.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    // The lists lay their rows out when idle.
    wxTheApp->ProcessIdle();
    window.Update();
    wxTheApp->Yield(true);
    kwtest::GrabScreen(window.GetScreenRect())
        .SaveFile(wxString::FromUTF8(std::string(dir) + "/" + name + ".png"), wxBITMAP_TYPE_PNG);
  }
  // True once the list has finished a fill of this folder. FillCount is tested too because a list
  // that has not started its first fill is not filling either, and the path tells this fill from
  // that of an earlier folder.
  static bool Shows(const CShellListCtrl* list, const std::string& folder) {
    return kwtest::WaitFor([&] {
      return list->FillCount() > 0 && !list->IsFilling() && list->GetFolderPath() == folder;
    });
  }
  // Selects the named file of the list and presses OK.
  static bool ChooseByName(CSelectFileDlg& dlg, CShellListCtrl* list, const std::string& name) {
    // Row 0 is a valid hit; a missing name gives a negative row, and then OK is not sent.
    const int row = list->Model().Find(name, true);
    if (row < 0) return false;
    list->SelectRow(row);
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(dlg.FindWindow(wxID_OK));
    dlg.GetEventHandler()->ProcessEvent(ok);
    // ProcessEvent has run the OK handler by now, so a dialog that is still modal has refused the
    // choice, and the result is false.
    return !dlg.IsModal();
  }
  // A new object is expected at the end of the page's list. The result is null for an empty page
  // and also when the last object is of another type, so the tests assert it before use.
  const CKivraImageObject* LastImage() {
    const auto& objects = Doc().GetCurrentPage()->Objects;
    return objects.empty() ? nullptr : dynamic_cast<const CKivraImageObject*>(objects.back().get());
  }

  platform::ScriptedPrompt prompt;
  // Declared after prompt because its initializer takes that object, and members are built in this
  // order and destroyed in reverse.
  platform::ScopedPrompt scoped{prompt};
  std::unique_ptr<wxTimer> m_timer;
};

TEST_F(SelectFileInFrame, InsertImageFromTheGalleryCopiesThePictureIntoTheProject) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = Start();
  ASSERT_TRUE(frame);
  const std::string gallery = std::string(KW_APP_DIR) + "/Gallery";
  // Stays false if the dialog does not open, an ASSERT in the callback fails or OK is refused. The
  // check after the dispatch turns each of these into a failure of the test itself.
  bool chosen = false;
  WhenDialogOpens([&](CSelectFileDlg& dlg) {
    EXPECT_EQ(dlg.m_strResourceType, "Images");
    EXPECT_EQ(dlg.m_strGallerySubFolder, "Elements");
    CShellListCtrl* list = dlg.GetList(SelectFileTab::Gallery);
    ASSERT_TRUE(Shows(list, gallery + "/Images/Elements"));
    EXPECT_EQ(dlg.GetTitle(), "Select File - Gallery/Images/Elements");
    Shoot(dlg, "select-file-gallery");
    chosen = ChooseByName(dlg, list, "Star.png");
  });
  const size_t before = Doc().GetCurrentPage()->Objects.size();
  frame->Router().Dispatch(cmd::kInsertImage);
  ASSERT_TRUE(chosen);
  ASSERT_EQ(Doc().GetCurrentPage()->Objects.size(), before + 1);
  const CKivraImageObject* image = LastImage();
  ASSERT_TRUE(image);
  // The object keeps a path relative to the project's base folder, written with backslashes, while
  // the file on disk is looked up below with forward slashes.
  EXPECT_EQ(image->Filename, "Kivra\\Images\\Star.png");
  const std::string copy = frame->GetProjectBaseFolder() + "/Kivra/Images/Star.png";
  EXPECT_TRUE(fs::exists(copy));
  EXPECT_EQ(fs::file_size(copy), fs::file_size(gallery + "/Images/Elements/Star.png"));
  EXPECT_EQ(image->Right - image->Left, 64);
}

TEST_F(SelectFileInFrame, InsertImageFromTheSystemTabTakesAFileFromOutsideTheProject) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = Start();
  ASSERT_TRUE(frame);
  const std::string outside = Dir() + "/Pictures";
  fs::create_directories(outside);
  wxImage picture(40, 30);
  picture.SetRGB(wxRect(0, 0, 40, 30), 200, 40, 40);
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  ASSERT_TRUE(picture.SaveFile(wxString::FromUTF8(outside + "/red.png"), wxBITMAP_TYPE_PNG));
  bool chosen = false;
  WhenDialogOpens([&](CSelectFileDlg& dlg) {
    dlg.GetTabs()->SetSelection(size_t(dlg.FindTab(SelectFileTab::System)));
    auto* pane = dynamic_cast<CSelFileShellPane*>(dlg.GetTabs()->GetCurrentPage());
    ASSERT_TRUE(pane);
    // The folder is set on the list itself, so the test waits for the new fill and then refreshes
    // the dialog's title by hand before it compares it.
    pane->GetList()->SetFolder(outside);
    ASSERT_TRUE(Shows(pane->GetList(), outside));
    dlg.RefreshTitle();
    EXPECT_EQ(dlg.GetTitle(), "Select File - " + outside);
    Shoot(dlg, "select-file-system");
    chosen = ChooseByName(dlg, pane->GetList(), "red.png");
  });
  frame->Router().Dispatch(cmd::kInsertImage);
  ASSERT_TRUE(chosen);
  const CKivraImageObject* image = LastImage();
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Filename, "Kivra\\Images\\red.png");
  EXPECT_TRUE(fs::exists(frame->GetProjectBaseFolder() + "/Kivra/Images/red.png"));
  // The object takes its width from the picture, which was made 40 pixels wide.
  EXPECT_EQ(image->Right - image->Left, 40);
  // The next dialog for pictures opens on the System tab at that folder.
  bool reopened = false;
  WhenDialogOpens([&](CSelectFileDlg& dlg) {
    EXPECT_EQ(dlg.GetTabs()->GetSelection(), dlg.FindTab(SelectFileTab::System));
    EXPECT_TRUE(Shows(dlg.GetList(SelectFileTab::System), outside));
    reopened = true;
    dlg.EndModal(wxID_CANCEL);
  });
  const size_t count = Doc().GetCurrentPage()->Objects.size();
  frame->Router().Dispatch(cmd::kInsertImage);
  EXPECT_TRUE(reopened);
  EXPECT_EQ(Doc().GetCurrentPage()->Objects.size(), count);  // Cancel inserts nothing
}

// The property pages' file choice runs this dialog; the pages that pick the author's own files
// (the quick actions' documents and programs) ask it to leave out the Gallery tab.
TEST_F(SelectFileInFrame, ThePagesFileChoiceLeavesOutTheGalleryTabWhenAsked) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = Start();
  ASSERT_TRUE(frame);
  for (bool hide : {true, false}) {
    std::vector<SelectFileTab> tabs;
    std::string type;
    // Starts true so that the round with the tab hidden cannot pass on an untouched value. In the
    // other round an untouched value would pass here, but the empty tab list would fail.
    bool galleryList = true;
    WhenDialogOpens([&](CSelectFileDlg& dlg) {
      type = dlg.m_strResourceType;
      // The kinds are gathered in page order, so the comparisons below check the order of the tabs
      // as well as which ones exist.
      for (size_t i = 0; i < dlg.GetTabs()->GetPageCount(); ++i) tabs.push_back(dlg.GetTabKind(int(i)));
      galleryList = dlg.GetList(SelectFileTab::Gallery) != nullptr;
      if (hide) Shoot(dlg, "select-file-no-gallery");
      dlg.EndModal(wxID_CANCEL);
    });
    std::string path;
    // The dialog was cancelled, so no file is chosen and the call returns false.
    EXPECT_FALSE(PageServices().ChooseFile(frame, "Docs", "", path, hide)) << hide;
    EXPECT_EQ(type, "Docs") << hide;
    if (hide) {
      EXPECT_EQ(tabs, (std::vector<SelectFileTab>{SelectFileTab::System, SelectFileTab::Project}));
      EXPECT_FALSE(galleryList);
    } else {
      EXPECT_EQ(tabs, (std::vector<SelectFileTab>{SelectFileTab::Gallery, SelectFileTab::System,
                                                  SelectFileTab::Project}));
      EXPECT_TRUE(galleryList);
    }
  }
}

TEST_F(SelectFileInFrame, GalleryPaneListsEveryCategoryOfTheInstallation) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = Start();
  ASSERT_TRUE(frame);
  auto* pane = frame->GetPaneContent<CGalleryPane>(pane::kGallery);
  ASSERT_TRUE(pane);
  frame->Router().Dispatch(cmd::kPaneGalleryToggle);
  ASSERT_TRUE(frame->IsPaneShown(pane::kGallery));
  const std::string gallery = std::string(KW_APP_DIR) + "/Gallery";
  // The gallery's own content: what a fresh installation has to pick from.
  const struct {
    int category;
    const char* folder;
    // Null where the folder's path is all that is checked. Otherwise it names an entry the list
    // must hold, which may be a file, as Blue Glass.btn, or a subfolder, as Elements.
    const char* someEntry;
  } cases[] = {{0, "Buttons", "Blue Glass.btn"}, {1, "Images", "Elements"},
               {2, "Audio", "Sound Effects"},    {3, "Videos", nullptr},
               {4, "Flash", nullptr},            {5, "Docs", nullptr},
               {6, "Scripts", "Confirm Exit.lua"}};
  for (const auto& c : cases) {
    pane->PressCategoryButton(c.category);
    ASSERT_TRUE(Shows(pane->GetList(), gallery + "/" + c.folder)) << c.folder;
    if (c.someEntry) {
      EXPECT_GE(pane->GetList()->Model().Find(c.someEntry, true), 0) << c.someEntry;
    }
    if (c.category == 1) Shoot(*pane, "gallery-pane-images");
  }
  // The System Browser pane holds the computer's folders.
  auto* computer = frame->GetPaneContent<CShellBrowsePane>(pane::kSystemBrowser);
  ASSERT_TRUE(computer);
  // An empty path stands for the computer's top level, above any real folder.
  EXPECT_EQ(computer->GetList()->GetFolderPath(), "");
}

TEST_F(SelectFileInFrame, FileLayoutCommandOpensTheWindowOnTheProject) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = Start();
  ASSERT_TRUE(frame);
  const std::string base = frame->GetProjectBaseFolder();
  bool opened = false;
  // The dialog type has to be named here, because the parameter's type_identity_t stops it from
  // being deduced from the lambda. With the default type the timer would wait for a Select File
  // dialog and leave this one open.
  WhenDialogOpens<CFileLayoutDlg>([&](CFileLayoutDlg& dlg) {
    opened = true;
    CQXXTShellTreeCtrl* tree = dlg.GetProjectPane()->GetTree();
    EXPECT_EQ(tree->GetRootPath(), base);
    // This selection is what the protection check further down refers to. The SelectPath on the
    // computer pane works on another tree and leaves it as it is.
    EXPECT_TRUE(tree->SelectPath(base + "/Kivra"));
    EXPECT_TRUE(dlg.GetComputerPane()->GetTree()->SelectPath(std::string(KW_APP_DIR) + "/Gallery/Images"));
    EXPECT_GE(dlg.GetComputerPane()->GetList()->Model().Find("Elements", true), 0);
    // The project's own folders are protected there.
    EXPECT_TRUE(tree->IsSelectionProtected());
    Shoot(dlg, "file-layout");
    dlg.EndModal(wxID_OK);
  });
  frame->Router().Dispatch(cmd::kFileLayout);
  EXPECT_TRUE(opened);
}

}  // namespace
