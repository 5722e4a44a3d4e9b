#include <filesystem>
#include <fstream>
#include <optional>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/filehistory.h>
#include <wx/uilocale.h>

#include "platform/framework/Prompt.h"
#include "platform/profile/Profile.h"
#include "resources/media/VideoWndDesignPreview.h"
#include "scripting/CodeEditorWnd.h"
#include "shell/DesignApp.h"
#include "shell/DesignView.h"
#include "shell/InstallFolder.h"
#include "shell/MainFrame.h"
#include "shell/WelcomeDlg.h"
#include "tests/common/GuiTest.h"
#include "tests/common/TempConfigHome.h"
#include "tests/shell/FakeShellDocument.h"
#include "tests/shell/ShellFixture.h"

namespace fs = std::filesystem;
using platform::MessageAnswer;

namespace {

// The shell without a frame: File Open, the save question and the recent list.
class ShellFlows : public kwtest::TempConfigHome {
 protected:
  void SetUp() override {
    TempConfigHome::SetUp();
    doc.path = Dir() + "/Old/old.kw6";
    shell.chooseProjectFile = [this](const std::string& initial) -> std::optional<std::string> {
      initialFolders.push_back(initial);
      if (picks.empty()) return std::nullopt;
      std::string p = picks.front();
      picks.erase(picks.begin());
      return p;
    };
  }
  std::string Touch(const std::string& rel) {
    const std::string path = Dir() + "/" + rel;
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << "x";
    return path;
  }
  CFakeShellDocument doc;
  ScopedShellDocument installed{&doc};
  CDesignShell shell;
  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped{prompt};
  std::vector<std::string> picks, initialFolders;
};

TEST_F(ShellFlows, OpenProjectRemembersTheFolderAndTheRecentFile) {
  const std::string project = Touch("New/new.kw6");
  picks = {project};
  shell.OnFileOpen();
  EXPECT_EQ(doc.opened, (std::vector<std::string>{project}));
  EXPECT_EQ(platform::profile::GetString("OpenDocument", "LastFolder", ""), Dir() + "/New/");
  std::vector<std::string> recent;
  shell.GetRecentProjects(recent);
  EXPECT_EQ(recent, (std::vector<std::string>{project}));
  // The next dialog starts in that folder.
  shell.OnFileOpen();
  EXPECT_EQ(initialFolders.back(), Dir() + "/New/");
}

TEST_F(ShellFlows, FailedOrUnrecognizedOpenReopensThePreviousProject) {
  const std::string other = Touch("Other/readme.txt");
  picks = {other};
  shell.OnFileOpen();
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].text, "Unrecognized file.");
  EXPECT_EQ(prompt.messages[0].caption, "Operation Failed");
  EXPECT_EQ(doc.opened, (std::vector<std::string>{Dir() + "/Old/old.kw6"}));

  doc.opened.clear();
  doc.openSucceeds = false;
  picks = {Touch("Broken/broken.kw6")};
  shell.OnFileOpen();
  EXPECT_EQ(doc.opened, (std::vector<std::string>{Dir() + "/Broken/broken.kw6",
                                                  Dir() + "/Old/old.kw6"}));
}

TEST_F(ShellFlows, ArchivesAreUnpackedThenOpened) {
  for (const char* name : {"a.kwz", "b.kwt", "c.ZIP"}) {
    SCOPED_TRACE(name);
    doc.opened.clear();
    picks = {Touch(name)};
    std::string chosen;
    bool cancelled = false;
    EXPECT_EQ(shell.PromptOpenProject(chosen, cancelled), 1);
    EXPECT_EQ(chosen, Dir() + "/" + name + ".unpacked/project.kw6");
    EXPECT_EQ(doc.opened, (std::vector<std::string>{chosen}));
  }
  doc.unpackSucceeds = false;
  picks = {Touch("d.kwz")};
  std::string chosen;
  bool cancelled = false;
  EXPECT_EQ(shell.PromptOpenProject(chosen, cancelled), 0);
  EXPECT_EQ(prompt.messages.back().text, "Failed to import project.");
}

TEST_F(ShellFlows, ModifiedProjectAsksBeforeOpening) {
  // Cancel at the question: no dialog, nothing changes, nothing is reopened.
  doc.modified = true;
  prompt.answers = {MessageAnswer::Cancel};
  picks = {Touch("New/new.kw6")};
  shell.OnFileOpen();
  EXPECT_TRUE(initialFolders.empty());
  EXPECT_TRUE(doc.opened.empty());
  EXPECT_TRUE(doc.modified);
  EXPECT_EQ(prompt.messages[0].text, "Save changes to old.kw6?");

  // Yes, but the save fails: opening stops and the changes stay.
  doc.saveSucceeds = false;
  prompt.answers = {MessageAnswer::Yes};
  shell.OnFileOpen();
  EXPECT_EQ(doc.saves, 1);
  EXPECT_TRUE(initialFolders.empty());
  EXPECT_TRUE(doc.opened.empty());
  EXPECT_TRUE(doc.modified);

  // No, then the dialog is cancelled: the modified flag comes back.
  prompt.answers = {MessageAnswer::No};
  picks.clear();
  shell.OnFileOpen();
  EXPECT_EQ(initialFolders.size(), 1u);
  EXPECT_TRUE(doc.modified);
  EXPECT_TRUE(doc.opened.empty());
}

TEST_F(ShellFlows, RecentProjectsSkipDeletedFiles) {
  const std::string a = Touch("A/a.kw6"), b = Touch("B/b.kw6");
  shell.AddRecentFile(a);
  shell.AddRecentFile(b);
  shell.AddRecentFile(Dir() + "/gone.kw6");
  fs::remove(a);
  std::vector<std::string> recent;
  shell.GetRecentProjects(recent);
  EXPECT_EQ(recent, (std::vector<std::string>{b}));
  // Kept in the profile for the next start.
  EXPECT_EQ(platform::profile::GetString("Recent File List", "File1", ""), Dir() + "/gone.kw6");
}

TEST(ShellCommandLine, SwitchesAndTheProjectToOpen) {
  struct Case {
    std::vector<std::string> args;
    std::string fileName;
    bool embedded, automated;
  };
  const Case cases[] = {
      {{"/Automation"}, "", false, true},
      {{"-AUTOMATION"}, "", false, true},
      {{"/embedding"}, "", true, false},
      {{"-Embedding", "/p/a.kw6"}, "/p/a.kw6", true, false},
      {{"/p/a.kw6", "/p/b.kw6"}, "/p/a.kw6", false, false},
      // A path that only begins like a switch, and switches that are not these.
      {{"/Automation.kw6"}, "/Automation.kw6", false, false},
      {{"-x", "", "/Embeddings/c.kw6"}, "/Embeddings/c.kw6", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front());
    const CShellCommandLine line = ParseShellCommandLine(c.args);
    EXPECT_EQ(line.fileName, c.fileName);
    EXPECT_EQ(line.runEmbedded, c.embedded);
    EXPECT_EQ(line.runAutomated, c.automated);
  }
}

// The whole start-up under the display: frame, panes, start-up action, closing.
class ShellStartup : public kwtest::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    shell.m_bCreateDocument = false;
  }
  CFakeShellDocument doc;
  ScopedShellDocument installed{&doc};
  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped{prompt};
};

TEST_F(ShellStartup, ProjectOnTheCommandLineOpensAfterTheFrameIsShown) {
  KW_REQUIRE_DISPLAY();
  bool welcome = false;
  shell.runWelcome = [&](CWelcomeDlg&) {
    welcome = true;
    return int(CWelcomeDlg::kCancelled);
  };
  ASSERT_TRUE(shell.Start({"/projects/demo/demo.kw6"}));
  EXPECT_TRUE(shell.m_bOpenAtStartup);
  EXPECT_TRUE(doc.opened.empty());  // not before the window is up
  ASSERT_TRUE(kwtest::WaitFor([&] { return !doc.opened.empty(); }));
  EXPECT_TRUE(shell.GetFrame()->IsShown());
  // Every code editor of the program gets Edit Action and the Action Wizard.
  EXPECT_TRUE(CodeEditorHooks().editAction && CodeEditorHooks().actionWizard);
  // Video objects draw through the player window's design mode.
  EXPECT_NE(nullptr, GetDesignPreviewVideoWnd(CreateVideoDesignPreview({}).get()));
  EXPECT_EQ(doc.opened[0], "/projects/demo/demo.kw6");
  EXPECT_FALSE(shell.m_bOpenAtStartup);
  EXPECT_FALSE(welcome);
}

// The frame's paint waits for the command-line project, and for nothing else: a dialog that
// comes up meanwhile stands over a painted frame, and an open that fails leaves none held.
TEST_F(ShellStartup, TheFrameWaitsToPaintOnlyWhileTheCommandLineProjectOpens) {
  KW_REQUIRE_DISPLAY();
  struct Case {
    const char* what;
    bool opens, asks;
  };
  for (const Case c : {Case{"opens", true, false}, Case{"fails", false, false},
                       Case{"asks a question", true, true}}) {
    SCOPED_TRACE(c.what);
    CDesignShell one;
    one.m_bShowSplash = false;
    one.m_bCreateDocument = false;
    one.m_strCrashReportPath = Dir() + "/crash-report.txt";
    doc.opened.clear();
    doc.openSucceeds = c.opens;
    std::optional<bool> heldWhileOpening, heldUnderTheDialog;
    doc.whileOpening = [&] {
      heldWhileOpening = one.GetFrame()->IsFrozen();
      if (!c.asks) return;
      wxDialog question(one.GetFrame(), wxID_ANY, "Question");
      question.CallAfter([&] {
        heldUnderTheDialog = one.GetFrame()->IsFrozen();
        question.EndModal(wxID_OK);
      });
      question.ShowModal();
    };
    ASSERT_TRUE(one.Start({"/projects/demo/demo.kw6"}));
    CMainFrame* frame = one.GetFrame();
    ASSERT_TRUE(kwtest::WaitFor([&] { return !doc.opened.empty(); }));
    EXPECT_EQ(heldWhileOpening, std::optional<bool>(true));
    if (c.asks) {
      EXPECT_EQ(heldUnderTheDialog, std::optional<bool>(false));
    }
    EXPECT_FALSE(frame->IsFrozen());
    doc.whileOpening = nullptr;
    frame->GetHooks().canClose = nullptr;
    frame->Destroy();
    ASSERT_TRUE(kwtest::WaitFor([] { return g_pMainFrame == nullptr; }));
    one.Stop();
  }
}

// A dialog of the open with no parent of its own goes to the application's top window. With
// the splash up that must be the frame: the splash goes as soon as a dialog comes up, and the
// dialog would outlive its parent.
TEST_F(ShellStartup, ADialogOfTheOpenWithTheSplashUpBelongsToTheFrame) {
  KW_REQUIRE_DISPLAY();
  CDesignShell one;
  one.m_bShowSplash = true;
  one.m_bCreateDocument = false;
  one.m_strCrashReportPath = Dir() + "/crash-report.txt";
  doc.opened.clear();
  doc.openSucceeds = true;
  wxWindow* parent = nullptr;
  bool closed = false;
  doc.whileOpening = [&] {
    wxDialog notice(wxTheApp->GetTopWindow(), wxID_ANY, "Notice");
    parent = notice.GetParent();
    notice.CallAfter([&] { notice.EndModal(wxID_OK); });
    notice.ShowModal();
    closed = true;
  };
  ASSERT_TRUE(one.Start({"/projects/demo/demo.kw6"}));
  CMainFrame* frame = one.GetFrame();
  ASSERT_TRUE(kwtest::WaitFor([&] { return closed; }));
  EXPECT_EQ(parent, frame);
  doc.whileOpening = nullptr;
  frame->GetHooks().canClose = nullptr;
  frame->Destroy();
  ASSERT_TRUE(kwtest::WaitFor([] { return g_pMainFrame == nullptr; }));
  one.Stop();
}

// With the real document: the view's first paint already shows the command-line project.
class StartupPaint : public kwtest::DemoProjectShellFixture {};

TEST_F(StartupPaint, TheViewsFirstPaintShowsTheProjectOfTheCommandLine) {
  KW_REQUIRE_DISPLAY();
  ASSERT_TRUE(shell.Start({project}));
  ASSERT_NE(g_pDesignView, nullptr);
  std::optional<std::string> openAtFirstPaint;
  g_pDesignView->Bind(wxEVT_PAINT, [&](wxPaintEvent& e) {
    e.Skip();
    if (!openAtFirstPaint) openAtFirstPaint = Doc().GetPathName();
  });
  ASSERT_TRUE(kwtest::WaitFor([&] { return openAtFirstPaint.has_value(); }));
  EXPECT_EQ(*openAtFirstPaint, project);
  EXPECT_FALSE(shell.GetFrame()->IsFrozen());
}

TEST_F(ShellStartup, AutomationOrEmbeddingStartShowsNoWindow) {
  KW_REQUIRE_DISPLAY();
  for (const char* arg : {"/Automation", "-automation", "/EMBEDDING", "-Embedding"}) {
    SCOPED_TRACE(arg);
    CDesignShell server;
    server.m_strCrashReportPath = shell.m_strCrashReportPath;
    server.m_bCreateDocument = false;
    bool welcome = false;
    server.runWelcome = [&](CWelcomeDlg&) {
      welcome = true;
      return int(CWelcomeDlg::kCancelled);
    };
    ASSERT_TRUE(server.Start({arg, "/p/demo.kw6"}));  // the splash too stays away
    EXPECT_TRUE(server.IsServerStart());
    kwtest::WaitFor([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_EQ(server.GetFrame(), nullptr);
    EXPECT_EQ(g_pMainFrame, nullptr);
    for (wxWindow* w : wxTopLevelWindows) EXPECT_FALSE(w->IsShown()) << w->GetName();
    EXPECT_FALSE(welcome);
    EXPECT_TRUE(doc.opened.empty());
    server.Stop();
  }
}

TEST_F(ShellStartup, WithoutAProjectTheWelcomeScreenRunsAndCancelEndsTheProgram) {
  KW_REQUIRE_DISPLAY();
  int welcomes = 0;
  bool restoreDisabled = false;
  shell.runWelcome = [&](CWelcomeDlg& dlg) {
    ++welcomes;
    restoreDisabled = dlg.m_bRestoreDisabled;
    EXPECT_TRUE(dlg.LoadImages());  // the installation's own pictures
    return int(CWelcomeDlg::kCancelled);
  };
  ASSERT_TRUE(shell.Start({}));
  CMainFrame* frame = shell.GetFrame();
  ASSERT_TRUE(kwtest::WaitFor([&] { return welcomes == 1; }));
  EXPECT_TRUE(restoreDisabled);
  EXPECT_TRUE(prompt.messages.empty());
  ASSERT_TRUE(kwtest::WaitFor([&] { return g_pMainFrame == nullptr; }));
  (void)frame;
}

TEST_F(ShellStartup, FileNewCancelledKeepsTheProgramAndClosingAsksAboutChanges) {
  KW_REQUIRE_DISPLAY();
  int welcomes = 0;
  shell.runWelcome = [&](CWelcomeDlg&) {
    ++welcomes;
    return int(welcomes == 1 ? CWelcomeDlg::kCreate : CWelcomeDlg::kCancelled);
  };
  ASSERT_TRUE(shell.Start({}));
  ASSERT_TRUE(kwtest::WaitFor([&] { return doc.newProjects == 1; }));
  CMainFrame* frame = shell.GetFrame();
  // File New goes to the New Project flow, not to the Welcome screen.
  frame->Router().Dispatch(57600);
  ASSERT_TRUE(kwtest::WaitFor([&] { return doc.newProjects == 2; }));
  EXPECT_EQ(welcomes, 1);
  kwtest::WaitFor([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_NE(g_pMainFrame, nullptr);

  // Closing with unsaved changes asks; Cancel keeps the frame.
  doc.modified = true;
  doc.path = "/p/demo.kw6";
  prompt.answers = {MessageAnswer::Cancel};
  EXPECT_FALSE(frame->Close());
  EXPECT_EQ(prompt.messages.back().text, "Save changes to demo.kw6?");
  EXPECT_NE(g_pMainFrame, nullptr);
  // Yes with a failing save keeps it too; No closes.
  doc.saveSucceeds = false;
  prompt.answers = {MessageAnswer::Yes};
  EXPECT_FALSE(frame->Close());
  prompt.answers = {MessageAnswer::No};
  EXPECT_TRUE(frame->Close());
  ASSERT_TRUE(kwtest::WaitFor([] { return g_pMainFrame == nullptr; }));
}

TEST_F(ShellStartup, LastCrashReportIsOfferedAtTheNextStart) {
  KW_REQUIRE_DISPLAY();
  {
    std::ofstream(shell.m_strCrashReportPath)
        << "Signal=11\nCode=0xc0000005\nAddress=0x10\nCodeAddress=0x10\nVersion=6.0.0.0\n";
  }
  shell.runWelcome = [](CWelcomeDlg&) { return int(CWelcomeDlg::kCreate); };
  bool offered = false;
  // The report dialog is modal: find it from a timer and answer Don't Send.
  wxTimer timer;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* dlg = dynamic_cast<wxDialog*>(w); dlg && dlg->GetId() == 399 && dlg->IsModal()) {
        offered = true;
        dlg->EndModal(wxID_CANCEL);
      }
  });
  timer.Start(20);
  ASSERT_TRUE(shell.Start({}));
  ASSERT_TRUE(kwtest::WaitFor([&] { return offered; }));
  timer.Stop();
  EXPECT_FALSE(fs::exists(shell.m_strCrashReportPath));
}

// Only the program itself (main) reports assertions instead of failing: a test that starts the
// shell still fails on one.
TEST_F(ShellStartup, AnAssertionStillFailsTheTestAfterTheStart) {
  KW_REQUIRE_DISPLAY();
  shell.runWelcome = [](CWelcomeDlg&) { return int(CWelcomeDlg::kCreate); };
  ASSERT_TRUE(shell.Start({}));
  EXPECT_NONFATAL_FAILURE(wxFAIL_MSG("an assertion after the start"),
                          "an assertion after the start");
}

// The designer's windows are laid out as the toolkit would lay them out for the UI locale, which
// the designer leaves at C; only the toolkit's own answer builds its table of languages.
TEST(DesignAppLayout, TheLayoutDirectionIsTheToolkitsOwnForTheLocale) {
  ASSERT_TRUE(wxTheApp);
  EXPECT_EQ("C", wxUILocale::GetCurrent().GetName());
  EXPECT_EQ(wxTheApp->wxApp::GetLayoutDirection(), UiLocaleLayoutDirection());
}

}  // namespace
