#pragma once
// The shell started in the test's application: no splash, its crash report in the test's
// folder, the frame and the shell taken down after each test.
#include <gtest/gtest.h>

#include "platform/profile/Profile.h"
#include "shell/DesignApp.h"
#include "shell/InstallFolder.h"
#include "shell/MainFrame.h"
#include "shell/WelcomeDlg.h"
#include "tests/common/GuiTest.h"
#include "tests/common/OnScreen.h"
#include "tests/common/TempConfigHome.h"
#include "tests/shell/ProjectFixture.h"

namespace kwtest {

class ShellFixture : public TempConfigHome {
 protected:
  void SetUp() override {
    TempConfigHome::SetUp();
    SetInstallFolder(KW_APP_DIR);
    shell.m_strCrashReportPath = Dir() + "/crash-report.txt";
    shell.m_bShowSplash = false;
    // The components this machine lacks are not asked about in every start; the test of that
    // dialog clears the answer.
    EXPECT_TRUE(platform::profile::WriteInt("MissingControlsDlg", "Supress", 1));
  }
  void TearDown() override {
    if (CMainFrame* frame = shell.GetFrame()) {
      frame->GetHooks().canClose = nullptr;
      frame->Destroy();
      WaitFor([] { return g_pMainFrame == nullptr; });
    }
    shell.Stop();
    TempConfigHome::TearDown();
  }

  CDesignShell shell;
};

// The shell opened on a demo project in the test's folder, with no Welcome screen.
class DemoProjectShellFixture : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    shell.runWelcome = [](CWelcomeDlg&) { return int(CWelcomeDlg::kCancelled); };
    project = WriteDemoProject(Dir());
  }
  // The frame once the project is open.
  CMainFrame* Start() {
    EXPECT_TRUE(shell.Start({project}));
    CMainFrame* frame = shell.GetFrame();
    EXPECT_TRUE(frame && WaitFor([&] { return Doc().GetPathName() == project; }));
    EXPECT_TRUE(frame && WaitUntilOnScreen(frame));
    return frame;
  }
  CDesignDoc& Doc() { return *shell.GetDocument(); }

  std::string project;
};

}  // namespace kwtest
