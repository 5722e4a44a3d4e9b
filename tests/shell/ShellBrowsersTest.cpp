#include <gtest/gtest.h>

#include <filesystem>

#include "document/DesignDoc.h"
#include "resources/ShellListSubclasses.h"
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
  ASSERT_TRUE(kwtest::WaitFor([&] { return shell.GetDocument()->GetPathName() == project; }));
  auto* computerPane = frame->GetPaneContent<CShellBrowsePane>(pane::kSystemBrowser);
  auto* files = frame->GetPaneContent<CResShellListCtrl>(pane::kProjectBrowser);
  ASSERT_TRUE(computerPane && files);
  CShellListCtrl* computer = computerPane->GetList();
  frame->Router().Dispatch(cmd::kPaneSystemToggle);
  frame->Router().Dispatch(cmd::kPaneProjectBrowserToggle);
  EXPECT_TRUE(frame->IsPaneShown(pane::kSystemBrowser));
  ASSERT_TRUE(kwtest::WaitFor([&] {
    return computer->FillCount() > 0 && !computer->IsFilling() && files->FillCount() > 0 &&
           !files->IsFilling();
  }));
  EXPECT_EQ(computer->GetFolderPath(), "");
  EXPECT_EQ(files->GetFolderPath(), frame->GetProjectBaseFolder());
  EXPECT_EQ(files->GetStartFolder(), frame->GetProjectBaseFolder());
  EXPECT_FALSE(files->CanGoUp());
}

}  // namespace
