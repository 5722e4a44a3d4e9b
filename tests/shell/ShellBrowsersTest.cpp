/*
 * Runs the shell on a demo project and checks the system browser, project browser and preview
 * panes in its frame. A test starts the shell itself, reaches a pane through the frame and opens
 * it by dispatching its toggle command. Folder lists fill and panes get their content after the
 * call that asked for it, so results are awaited before they are compared. A pane's slot can be
 * looked at without making its content, while asking for the content makes it even when the pane
 * is closed.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "document/DesignDoc.h"
#include "foundation/RasterImage.h"
#include "resources/ShellListSubclasses.h"
#include "resources/media/ImagePreviewCtrl.h"
#include "resources/media/ResourcePreviewPane.h"
#include "resources/pickers/ShellFolderPane.h"
#include "shell/CommandBars.h"
#include "shell/CommandIds.h"
#include "shell/MainFrame.h"
#include "shell/WelcomeDlg.h"
#include "tests/common/GuiTest.h"
#include "tests/shell/ProjectFixture.h"
#include "tests/shell/ShellFixture.h"

namespace {

class ShellBrowsersInFrame : public kwtest::ShellFixture {
 protected:
  // The project is written here but not opened: a test passes its path to Start. The welcome
  // dialog is answered beforehand so that a start cannot wait on it.
  void SetUp() override {
    ShellFixture::SetUp();
    shell.runWelcome = [](CWelcomeDlg&) { return int(CWelcomeDlg::kCancelled); };
    project = kwtest::WriteDemoProject(Dir());
  }
  std::string project;
};

TEST_F(ShellBrowsersInFrame, MyComputerShowsTheComputerAndProjectFilesTheProjectFolder) {
  KW_REQUIRE_DISPLAY();
  ASSERT_TRUE(shell.Start({project}));
  CMainFrame* frame = shell.GetFrame();
  ASSERT_TRUE(frame);
  // The project may still be loading when Start returns, so its path is awaited before anything
  // that depends on the project folder.
  ASSERT_TRUE(kwtest::WaitFor([&] { return shell.GetDocument()->GetPathName() == project; }));
  auto* computerPane = frame->GetPaneContent<CShellBrowsePane>(pane::kSystemBrowser);
  auto* files = frame->GetPaneContent<CResShellListCtrl>(pane::kProjectBrowser);
  ASSERT_TRUE(computerPane && files);
  CShellListCtrl* computer = computerPane->GetList();
  frame->Router().Dispatch(cmd::kPaneSystemToggle);
  frame->Router().Dispatch(cmd::kPaneProjectBrowserToggle);
  EXPECT_TRUE(frame->IsPaneShown(pane::kSystemBrowser));
  // A list that has not begun its first fill also reports that it is not filling, so the fill
  // count is needed as well.
  ASSERT_TRUE(kwtest::WaitFor([&] {
    return computer->FillCount() > 0 && !computer->IsFilling() && files->FillCount() > 0 &&
           !files->IsFilling();
  }));
  EXPECT_EQ(computer->GetFolderPath(), "");
  EXPECT_EQ(files->GetFolderPath(), frame->GetProjectBaseFolder());
  EXPECT_EQ(files->GetStartFolder(), frame->GetProjectBaseFolder());
  // The list stands in its start folder, which is the top of what it offers.
  EXPECT_FALSE(files->CanGoUp());
}

// The browsers cost a start nothing while their panes stay closed; opening one makes it, and
// the Project Files list then starts in the project's folder opened before it existed.
TEST_F(ShellBrowsersInFrame, ClosedBrowserPanesAreMadeWhenTheyFirstOpen) {
  KW_REQUIRE_DISPLAY();
  ASSERT_TRUE(shell.Start({project}));
  CMainFrame* frame = shell.GetFrame();
  ASSERT_TRUE(frame);
  ASSERT_TRUE(kwtest::WaitFor([&] { return shell.GetDocument()->GetPathName() == project; }));
  for (int id : {pane::kSystemBrowser, pane::kGallery, pane::kProjectBrowser,
                 pane::kResourcePreview}) {
    ASSERT_FALSE(frame->IsPaneShown(id)) << id;
    // Asks the slot rather than GetPaneContent, which would create the very content whose absence
    // is checked.
    EXPECT_FALSE(frame->GetPaneSlot(id)->HasContent()) << id;
  }
  CPaneSlot* files = frame->GetPaneSlot(pane::kProjectBrowser);
  frame->Router().Dispatch(cmd::kPaneProjectBrowserToggle);
  ASSERT_TRUE(kwtest::WaitFor([&] { return files->HasContent(); }));
  auto* list = dynamic_cast<CResShellListCtrl*>(files->GetContent());
  ASSERT_TRUE(list);
  EXPECT_EQ(list->GetStartFolder(), frame->GetProjectBaseFolder());
  // Opening one pane must leave the others unmade.
  EXPECT_FALSE(frame->GetPaneSlot(pane::kSystemBrowser)->HasContent());
}

TEST_F(ShellBrowsersInFrame, ThePreviewPaneShowsTheSelectionOnceItIsOpen) {
  KW_REQUIRE_DISPLAY();
  ASSERT_TRUE(shell.Start({project}));
  CMainFrame* frame = shell.GetFrame();
  ASSERT_TRUE(frame);
  auto* view = frame->GetPaneContent<CResPreviewView>(pane::kResourcePreview);
  ASSERT_TRUE(view);
  CRasterImage picture;
  // The width of 64 is what the preview has to report at the end of the test.
  ASSERT_EQ(picture.Allocate(64, 32, 24), KITERR_NONE);
  const std::string png = Dir() + "/picked.png";
  ASSERT_EQ(picture.SaveToFile(png, IMGFMT_PNG), KITERR_NONE);
  ASSERT_TRUE(GetResourceBrowserHost());
  // The pane is closed: the file waits until it opens.
  GetResourceBrowserHost()->ShowResourcePreview(png);
  EXPECT_EQ(view->GetImageCtrl()->GetPath(), "");
  frame->Router().Dispatch(cmd::kPanePreviewToggle);
  // The path and the picture arrive in two steps: the path once the pane is open, the file's width
  // after the picture has been read, hence the second wait.
  ASSERT_TRUE(kwtest::WaitFor([&] { return view->GetImageCtrl()->GetPath() == png; }));
  EXPECT_EQ(view->GetKind(), CResPreviewView::kKindPicture);
  // The picture is read once the opened pane has its size, which a window manager gives later.
  EXPECT_TRUE(kwtest::WaitFor([&] { return view->GetImageCtrl()->GetFileWidth() == 64; }))
      << view->GetImageCtrl()->GetFileWidth();
  EXPECT_EQ(view->GetCaptionText(), "picked.png");
}

}  // namespace
