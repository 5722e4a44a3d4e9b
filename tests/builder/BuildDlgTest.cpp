// The build dialog under a display: it starts the build once shown, continues by itself after a
// clean build, waits for Continue after warnings, offers only Cancel after a failure, and
// cannot be closed while the build runs.
#include <algorithm>
#include <filesystem>
#include <functional>

#include <wx/button.h>
#include <wx/timer.h>

#include "builder/BuildDlg.h"
#include "builder/LogEdit.h"
#include "document/PreviewProcess.h"
#include "platform/profile/Profile.h"
#include "tests/common/GuiTest.h"
#include "tests/document/DesignDocTestSupport.h"

namespace fs = std::filesystem;

namespace kwtest {
namespace {

std::vector<std::string> g_started;
bool RecordStart(const std::string& program, std::function<void()>, std::string&) {
  g_started.push_back(program);
  return true;
}

// The start the designer uses, and one that also says when the clean-up after the program's
// end has run on the main thread.
const auto kRealStart = CBuildDlg::s_startProgram;
bool g_cleanedUp = false;
bool StartAndWatch(const std::string& program, std::function<void()> whenEnded,
                   std::string& error) {
  g_started.push_back(program);
  return kRealStart(
      program,
      [whenEnded] {
        if (whenEnded) whenEnded();
        wxTheApp->CallAfter([] { g_cleanedUp = true; });
      },
      error);
}

// Every file below a folder, relative and sorted.
std::vector<std::string> FilesBelow(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    if (!it->is_directory()) files.push_back(fs::relative(it->path(), folder).string());
  std::sort(files.begin(), files.end());
  return files;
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
    g_cleanedUp = false;
    CBuildDlg::s_startProgram = RecordStart;
    InstallBuildDialog();
    request.RunAfterBuild = 1;
    request.IsPreview = 1;
  }
  void TearDown() override {
    GetPreviewProcess().Terminate();
    CBuildDlg::s_startProgram = kRealStart;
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

// A preview leaves the project as it was: not marked modified, and once the preview has ended
// nothing of its build (engine copy, data archive, icon copy) is left in the root for Export or
// the size meter to count as the author's.
TEST_F(BuildDialog, PreviewLeavesTheProjectAsItWas) {
  WriteFile(root + "/Kivra/Icons/app.ico", "icon");
  WriteFile(root + "/Docs/readme.txt", "the author's");
  doc->m_projectInfo.UseCustomIcon = 1;
  doc->m_projectInfo.IconFile = "Kivra\\Icons\\app.ico";
  // The stand-in engine takes no icon: a warning, which the preview then passes over.
  doc->m_preferences.PreviewIgnoreWarnings = 1;
  ASSERT_TRUE(doc->OnSaveDocument(doc->GetPathName()));
  const std::vector<std::string> before = FilesBelow(root);
  CBuildDlg::s_startProgram = StartAndWatch;
  for (const bool onePage : {false, true}) {
    SCOPED_TRACE(onePage ? "page preview" : "preview");
    g_cleanedUp = false;
    if (onePage)
      RunPagePreviewCommand(0);
    else
      RunPreviewCommand();
    ASSERT_EQ(g_started.size(), onePage ? 2u : 1u);
    EXPECT_FALSE(doc->IsModified());
    ASSERT_TRUE(WaitFor([] { return g_cleanedUp; }));
    EXPECT_EQ(FilesBelow(root), before);
  }
}

// The clean-up of an ended preview leaves what a later build put in the root.
TEST_F(BuildDialog, EndedPreviewKeepsALaterBuildsFiles) {
  WriteFile(install / "Data/win32rt.dat", "#!/bin/sh\nexec sleep 60\n");
  CBuildDlg::s_startProgram = StartAndWatch;
  RunPreviewCommand();
  ASSERT_EQ(g_started.size(), 1u);
  ASSERT_TRUE(GetPreviewProcess().IsRunning());
  CBuildRequest publish;
  CBuildDlg::s_startProgram = RecordStart;
  ASSERT_TRUE(DoBuildDialog(&publish));
  const std::vector<std::string> built = FilesBelow(root);
  ASSERT_NE(std::find(built.begin(), built.end(), "autorun.exe"), built.end());
  ASSERT_TRUE(GetPreviewProcess().Terminate());
  ASSERT_TRUE(WaitFor([] { return g_cleanedUp; }));
  EXPECT_EQ(FilesBelow(root), built);
}

}  // namespace
}  // namespace kwtest
