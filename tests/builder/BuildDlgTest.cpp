// The build dialog under a display: it starts the build once shown, continues by itself after a
// clean build, waits for Continue after warnings, offers only Cancel after a failure, and
// cannot be closed while the build runs.
#include <filesystem>
#include <functional>

#include <wx/button.h>
#include <wx/timer.h>

#include "builder/BuildDlg.h"
#include "builder/LogEdit.h"
#include "platform/profile/Profile.h"
#include "tests/common/GuiTest.h"
#include "tests/document/DesignDocTestSupport.h"

namespace fs = std::filesystem;

namespace kwtest {
namespace {

std::vector<std::string> g_started;
bool RecordStart(const std::string& program, std::string&) {
  g_started.push_back(program);
  return true;
}

class BuildDialog : public DesignDocTest {
 protected:
  void SetUp() override {
    if (!HaveDisplay()) GTEST_SKIP() << "needs a display";
    DesignDocTest::SetUp();
    if (HasFatalFailure()) return;
    WriteFile(install / "Data/_constants.xml", "<Constants></Constants>");
    WriteFile(install / "Data/Includes/_error_messages.lua", "_tblErrorMessages = {};");
    WriteFile(install / "Data/Includes/_notification_messages.lua",
              "_tblNotificationMessages = {};");
    fs::create_directories(install / "Plugins/Detect");
    WriteFile(install / "Data/win32rt.dat", "#!/bin/sh\nexit 0\n");
    MakePages("A");
    SaveAndOpenProject();
    root = doc->m_projectResources.GetBaseFolder();
    g_started.clear();
    CBuildDlg::s_startProgram = RecordStart;
    InstallBuildDialog();
    request.RunAfterBuild = 1;
    request.IsPreview = 1;
  }
  void TearDown() override {
    SetBuildDialogRunner(nullptr);
    if (HaveDisplay()) DesignDocTest::TearDown();
  }
  static void Click(wxWindow* button) {
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
  }
  // Runs the dialog; `whenDone` runs once the build has ended and the buttons are set, while the
  // dialog is still open; `whileBuilding` runs as the log shows "Copying runtime engine...", as
  // a click seen by the log's pumping would.
  int RunDialog(const std::function<void(CBuildDlg&)>& whenDone,
                const std::function<void(CBuildDlg&)>& whileBuilding = {}) {
    CBuildDlg dialog(nullptr);
    dialog.SetRequest(&request);
    bool sawStep = false;
    dialog.GetLog()->Bind(wxEVT_TEXT, [&](wxCommandEvent& event) {
      event.Skip();
      if (whileBuilding && !sawStep &&
          dialog.GetLog()->GetText().find("Copying runtime engine...") != std::string::npos) {
        sawStep = true;
        whileBuilding(dialog);
      }
    });
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      if (dialog.GetDriver() && !dialog.IsBuilding() && dialog.GetCancelButton()->IsEnabled()) {
        timer.Stop();
        whenDone(dialog);
      }
    });
    timer.Start(5);
    const int result = dialog.ShowModal();
    EXPECT_EQ(sawStep, bool(whileBuilding));
    return result;
  }

  std::string root;
  CBuildRequest request;
};

TEST_F(BuildDialog, WithoutRequestNothingIsShown) {
  CBuildDlg dialog(nullptr);
  EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
  EXPECT_FALSE(dialog.IsShown());
}

TEST_F(BuildDialog, CleanBuildContinuesAtOnceAndStartsTheProgram) {
  EXPECT_TRUE(DoBuildDialog(&request));
  EXPECT_EQ(g_started, (std::vector<std::string>{root + "/autorun.exe"}));
  EXPECT_FALSE(platform::profile::GetString(CBuildDlg::kPlacementKey, "WindowPlacement", "").empty());
}

TEST_F(BuildDialog, WarningsKeepTheDialogOpenUntilContinue) {
  doc->m_projectInfo.EXEResourceInfo.ReplaceVersionInfo = 1;  // not a PE engine: a warning
  std::string log;
  const int result = RunDialog([&](CBuildDlg& dialog) {
    log = dialog.GetLog()->GetText();
    EXPECT_TRUE(g_started.empty());
    EXPECT_EQ(dialog.GetContinueButton()->GetLabel(), "Continue");
    EXPECT_TRUE(dialog.GetContinueButton()->IsEnabled());
    EXPECT_TRUE(dialog.GetCancelButton()->IsEnabled());
    Click(dialog.GetContinueButton());
  });
  EXPECT_EQ(result, wxID_OK);
  EXPECT_NE(log.find("0 Errors, 1 Warnings\r\nBuild completed successfully."), std::string::npos)
      << log;
  EXPECT_EQ(g_started.size(), 1u);
}

TEST_F(BuildDialog, FailedBuildLeavesOnlyCancel) {
  fs::remove(install / "Data/win32rt.dat");
  const int result = RunDialog([&](CBuildDlg& dialog) {
    EXPECT_FALSE(dialog.GetContinueButton()->IsEnabled());
    EXPECT_TRUE(dialog.GetCancelButton()->IsEnabled());
    Click(dialog.GetCancelButton());
  });
  EXPECT_EQ(result, wxID_CANCEL);
  EXPECT_TRUE(g_started.empty());
}

// While the build runs, closing is refused and the first button aborts.
TEST_F(BuildDialog, AbortDuringTheBuildCancelsIt) {
  std::string log;
  const int result = RunDialog(
      [&](CBuildDlg& dialog) {
        log = dialog.GetLog()->GetText();
        EXPECT_FALSE(dialog.GetContinueButton()->IsEnabled());
        Click(dialog.GetCancelButton());
      },
      [&](CBuildDlg& dialog) {
        EXPECT_EQ(dialog.GetContinueButton()->GetLabel(), "Abort");
        EXPECT_FALSE(dialog.GetCancelButton()->IsEnabled());
        EXPECT_FALSE(dialog.Close());
        EXPECT_TRUE(dialog.IsShown());
        Click(dialog.GetContinueButton());
      });
  EXPECT_EQ(result, wxID_CANCEL);
  EXPECT_NE(log.find("Build cancelled."), std::string::npos) << log;
  EXPECT_TRUE(g_started.empty());
}

TEST_F(BuildDialog, PreviewAsksFirstWhenThePreferenceSaysSo) {
  doc->m_preferences.PreviewConfirm = 1;
  prompt.defaultAnswer = platform::MessageAnswer::No;
  RunPreviewCommand();
  ASSERT_FALSE(prompt.messages.empty());
  EXPECT_EQ(prompt.messages.back().text, "Are you sure that you want to preview?");
  EXPECT_EQ(prompt.messages.back().caption, "Confirm");
  EXPECT_TRUE(g_started.empty());
  EXPECT_FALSE(fs::exists(root + "/autorun.exe"));
  prompt.defaultAnswer = platform::MessageAnswer::Yes;
  RunPreviewCommand();
  EXPECT_EQ(g_started, (std::vector<std::string>{root + "/autorun.exe"}));
}

}  // namespace
}  // namespace kwtest
