// How the shell's save routes answer a fault: Save, Save As, autosave and closing the program
// say why, keep the project modified and the files on disk as they were; a second designer is
// asked about a locked project; a signal leaves the unsaved changes for the next start.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <thread>

#include <wx/statusbr.h>

#include "document/DesignDoc.h"
#include "document/NewProjectServices.h"
#include "foundation/SafeReplace.h"
#include "platform/framework/Prompt.h"
#include "platform/profile/Profile.h"
#include "shell/CommandIds.h"
#include "shell/DocumentBridge.h"
#include "shell/ExitSignals.h"
#include "shell/MainFrame.h"
#include "shell/ProjectCommands.h"
#include "shell/ProjectSaveAs.h"
#include "tests/common/OnScreen.h"
#include "tests/common/TempConfigHome.h"
#include "tests/shell/ProjectFixture.h"
#include "tests/shell/ShellFixture.h"

extern char** environ;

namespace fs = std::filesystem;
namespace sr = safereplace;
using platform::MessageAnswer;

namespace {

class FaultHook {
 public:
  FaultHook(sr::Step step, int error) {
    sr::SetFaultHookForTests(
        [step, error](sr::Step s, const std::string&) { return s == step ? error : 0; });
  }
  ~FaultHook() { sr::SetFaultHookForTests(nullptr); }
};

std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) names.insert(e.path().filename().string());
  return names;
}

// The project location dialog, answered by the test.
class CFakeLocation : public CNewProjectServices {
 public:
  CFakeLocation() { SetNewProjectServices(this); }
  ~CFakeLocation() override { SetNewProjectServices(nullptr); }
  bool RunImportProjectDlg(const std::string&, bool, std::string& n, std::string& folder) override {
    ++asked;
    if (name.empty()) return false;
    n = name;
    folder = parent;
    return true;
  }
  std::string name, parent;
  int asked = 0;
};

// The document with the shell's side installed and no frame.
class SaveRoutes : public kwtest::TempConfigHome {
 protected:
  void SetUp() override {
    TempConfigHome::SetUp();
    doc = std::make_unique<CDesignDoc>(KW_APP_DIR);
    bridge = std::make_unique<CDocumentBridge>(*doc, [] { return nullptr; }, CShellAppHooks{});
    project = kwtest::WriteDemoProject(Dir());
    ASSERT_TRUE(bridge->ShellDocument().OpenDocument(project));
    before = kwtest::ReadText(project);
    doc->GetPage(0)->Name = "Changed";
    doc->SetModifiedFlag();
  }
  void TearDown() override {
    bridge.reset();
    doc.reset();
    TempConfigHome::TearDown();
  }

  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped{prompt};
  std::unique_ptr<CDesignDoc> doc;
  std::unique_ptr<CDocumentBridge> bridge;
  std::string project, before;
};

TEST_F(SaveRoutes, FailedSaveSaysWhyAndKeepsTheFileAndTheChanges) {
  struct Case {
    const char* name;
    sr::Step step;
    int error;  // through the seam; 0: a read-only project file
    const char* reason;
    const char* caption;
  } cases[] = {
      {"disk full", sr::Step::Write, ENOSPC, "The disk is full.", "Save Project"},
      {"read-only file system", sr::Step::Create, EROFS, "Read-only file system.", "Save Project"},
      {"locked against changes", sr::Step::Rename, EPERM, "Operation not permitted.",
       "Save Project"},
      {"read-only file", sr::Step::Write, 0, "The file is read-only.", "Save Project"},
  };
  const std::set<std::string> listing = Names(Dir() + "/Demo");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prompt.messages.clear();
    prompt.answers = {MessageAnswer::No};  // the read-only file's offer of Save As
    if (!c.error) ::chmod(project.c_str(), 0444);
    std::optional<FaultHook> hook;
    if (c.error) hook.emplace(c.step, c.error);
    EXPECT_FALSE(bridge->ShellDocument().SaveProject());
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].caption, c.caption);
    EXPECT_NE(prompt.messages[0].text.find(project), std::string::npos);
    EXPECT_NE(prompt.messages[0].text.find(c.reason), std::string::npos)
        << prompt.messages[0].text;
    // Only the read-only file can be kept by another name: it offers Save As.
    EXPECT_EQ(prompt.messages[0].buttons,
              c.error ? platform::MessageButtons::Ok : platform::MessageButtons::YesNo);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(kwtest::ReadText(project), before);
    EXPECT_EQ(Names(Dir() + "/Demo"), listing);
    ::chmod(project.c_str(), 0644);
  }
}

TEST_F(SaveRoutes, AutosaveFailureIsSaidOncePerReason) {
  {
    FaultHook full(sr::Step::Write, ENOSPC);
    bridge->ShellDocument().AutoSave();
    bridge->ShellDocument().AutoSave();
  }
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].caption, "Autosave Failed");
  EXPECT_NE(prompt.messages[0].text.find("The disk is full."), std::string::npos);
  EXPECT_TRUE(doc->IsModified());
  // Once an autosave works again, the next failure is said again.
  bridge->ShellDocument().AutoSave();
  {
    FaultHook full(sr::Step::Write, ENOSPC);
    bridge->ShellDocument().AutoSave();
  }
  EXPECT_EQ(prompt.messages.size(), 2u);
}

// Save As and the first save of an untitled project replace a folder of the chosen name only
// with a complete project.
TEST_F(SaveRoutes, SaveAsOverAnExistingProjectKeepsItUntilTheCopyIsComplete) {
  CFakeLocation location;
  const std::string taken = Dir() + "/Copies/Taken";
  for (bool untitled : {false, true}) {
    SCOPED_TRACE(untitled ? "untitled" : "Save As");
    if (untitled) {
      // A project that has no file yet (a failed open keeps the project that was open).
      bridge.reset();
      doc.reset();
      doc = std::make_unique<CDesignDoc>(KW_APP_DIR);
      bridge = std::make_unique<CDocumentBridge>(*doc, [] { return nullptr; }, CShellAppHooks{});
      doc->AddPage();
      doc->SetModifiedFlag();
    }
    fs::remove_all(Dir() + "/Copies");
    kwtest::WriteProjectFixture(taken, "Taken", {{"Old", 0}});
    std::ofstream(taken + "/mine.txt") << "the old project's";
    const std::string old = kwtest::ReadText(taken + "/Taken.kw6");
    location.name = "Taken";
    location.parent = Dir() + "/Copies";
    const auto save = [&] {
      if (untitled) return bridge->ShellDocument().SaveProject();
      CProjectCommands(*doc, nullptr).SaveAs();
      return doc->GetPathName() == taken + "/Taken.kw6";
    };
    prompt.messages.clear();
    {
      FaultHook full(sr::Step::Write, ENOSPC);
      EXPECT_FALSE(save());
    }
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_NE(prompt.messages[0].text.find("The disk is full."), std::string::npos);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(kwtest::ReadText(taken + "/Taken.kw6"), old);
    EXPECT_TRUE(fs::exists(taken + "/mine.txt"));
    EXPECT_EQ(Names(Dir() + "/Copies"), std::set<std::string>{"Taken"});

    ASSERT_TRUE(save());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetPathName(), taken + "/Taken.kw6");
    EXPECT_FALSE(fs::exists(taken + "/mine.txt"));
    EXPECT_EQ(Names(Dir() + "/Copies"), std::set<std::string>{"Taken"});
  }
  EXPECT_EQ(kwtest::ReadText(project), before) << "the source project stays as it was saved";
}

TEST(ExitSignals, TheHandlerOnlyHandsTheSignalToTheMainLoop) {
  KW_REQUIRE_DISPLAY();
  std::vector<int> seen;
  InstallExitSignals([&](int signal) { seen.push_back(signal); });
  ::raise(SIGHUP);
  EXPECT_TRUE(kwtest::WaitFor([&] { return !seen.empty(); }));
  RemoveExitSignals();
  EXPECT_EQ(seen, std::vector<int>{SIGHUP});
}

// A main thread that never gets back to its loop (a read the kernel holds) does not keep the
// program: after the backstop the signal ends it as the system's default would. In a child of
// the test, whose main thread only sleeps.
TEST(ExitSignals, AMainThreadThatNeverRunsAgainDoesNotKeepTheProgram) {
  KW_REQUIRE_DISPLAY();
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    InstallExitSignals([](int) { ::_exit(2); }, std::chrono::milliseconds(200));
    ::raise(SIGTERM);
    for (int i = 0; i < 100; ++i) ::usleep(100000);
    ::_exit(3);
  }
  int status = 0;
  const bool ended = kwtest::WaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; },
                                     std::chrono::seconds(5));
  if (!ended) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
  }
  ASSERT_TRUE(ended) << "the child outlived its backstop";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
}

// The shell in the test's application, with its message boxes answered by the test.
class SaveRoutesInFrame : public kwtest::DemoProjectShellFixture {
 protected:
  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped{prompt};
};

TEST_F(SaveRoutesInFrame, FailedSaveShowsWhyAndExitStaysOpen) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = Start();
  ASSERT_NE(frame, nullptr);
  const std::string before = kwtest::ReadText(project);
  Doc().GetPage(0)->Name = "Changed";
  Doc().SetModifiedFlag();
  FaultHook readOnlyDisk(sr::Step::Create, EROFS);

  frame->Router().Dispatch(cmd::kFileSave);
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_NE(prompt.messages[0].text.find("Read-only file system."), std::string::npos);
  EXPECT_NE(frame->GetStatusBar()->GetStatusText(0).ToStdString().find("Read-only file system."),
            std::string::npos);
  EXPECT_TRUE(Doc().IsModified());

  // Exit, Yes to saving: the save fails, says why, and the program stays with the changes.
  prompt.messages.clear();
  prompt.answers = {MessageAnswer::Yes};
  frame->Router().Dispatch(cmd::kAppExit);
  ASSERT_EQ(prompt.messages.size(), 2u);
  EXPECT_EQ(prompt.messages[0].caption, "Confirm");
  EXPECT_NE(prompt.messages[1].text.find("Read-only file system."), std::string::npos);
  EXPECT_EQ(shell.GetFrame(), frame);
  EXPECT_TRUE(frame->IsShown());
  EXPECT_TRUE(Doc().IsModified());
  EXPECT_EQ(kwtest::ReadText(project), before);
}

TEST_F(SaveRoutesInFrame, SecondDesignerIsAskedAndSavesOnlyUnderAnotherName) {
  KW_REQUIRE_DISPLAY();
  char host[256] = {};
  ::gethostname(host, sizeof host - 1);
  // Process 1 always runs: the lock of a live designer on this machine.
  std::ofstream(project + ".kwlock") << "User=ann\r\nHost=" << host
                                     << "\r\nProcess=1\r\nTime=2024-05-01 10:20\r\n";
  prompt.answers = {MessageAnswer::Yes};  // read-only
  CMainFrame* frame = Start();
  ASSERT_NE(frame, nullptr);
  ASSERT_FALSE(prompt.messages.empty());
  EXPECT_EQ(prompt.messages[0].caption, "Project In Use");
  EXPECT_NE(prompt.messages[0].text.find("ann on "), std::string::npos);
  EXPECT_TRUE(Doc().IsOpenedReadOnly());
  EXPECT_NE(frame->GetTitle().ToStdString().find("(read-only)"), std::string::npos);

  // Save goes to Save As; cancelled there, the file and the lock stay the other designer's.
  CFakeLocation location;
  const std::string before = kwtest::ReadText(project);
  Doc().SetModifiedFlag();
  frame->Router().Dispatch(cmd::kFileSave);
  EXPECT_EQ(location.asked, 1);
  EXPECT_EQ(kwtest::ReadText(project), before);
  EXPECT_NE(kwtest::ReadText(project + ".kwlock").find("Process=1\r\n"), std::string::npos);
}

// A designer killed with SIGKILL (or crashed, or without power) a moment after an autosave of
// unsaved changes: the next start offers that copy; Yes restores the changes, No lets them go
// for good.
class SaveRoutesAfterAKill : public SaveRoutesInFrame {
 protected:
  void KillADesignerAfterAnAutosave() {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The killed designer's document, without a window.
      CDesignDoc killed(KW_APP_DIR);
      bool ok = killed.OnOpenDocument(project);
      killed.GetPage(1)->Name = "Autosaved";
      killed.SetModifiedFlag();
      ok = killed.AutoSave() && ok;
      if (!ok) ::_exit(1);
      ::raise(SIGKILL);
      ::_exit(2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    ASSERT_TRUE(fs::exists(project + ".kwlock"));
    Restart();
  }
};

TEST_F(SaveRoutesAfterAKill, TheNextStartOffersTheNewestAutosaveAndYesRestoresIt) {
  KW_REQUIRE_DISPLAY();
  ASSERT_NO_FATAL_FAILURE(KillADesignerAfterAnAutosave());
  prompt.answers = {MessageAnswer::Yes};
  ASSERT_TRUE(shell.Start({}));
  ASSERT_TRUE(kwtest::WaitFor([&] { return Doc().GetPathName() == project; }));
  ASSERT_FALSE(prompt.messages.empty());
  EXPECT_EQ(prompt.messages[0].caption, "Restore Unsaved Changes");
  EXPECT_NE(prompt.messages[0].text.find("/Autosave/autosave_"), std::string::npos);
  EXPECT_EQ(Doc().GetPage(1)->Name, "Autosaved");
  EXPECT_TRUE(Doc().IsModified());
  // Taken: the lock is this designer's now, and nothing is offered again.
  SRecoveryCopy copy;
  EXPECT_FALSE(CDesignDoc::FindRecoveryCopy(copy, {project}));
  EXPECT_NE(kwtest::ReadText(project + ".kwlock").find("Process=" + std::to_string(::getpid())),
            std::string::npos);
}

TEST_F(SaveRoutesAfterAKill, NoAtTheNextStartIsNotAskedAgain) {
  KW_REQUIRE_DISPLAY();
  ASSERT_NO_FATAL_FAILURE(KillADesignerAfterAnAutosave());
  prompt.answers = {MessageAnswer::No};
  // The project opens from its file, as the command line asks.
  ASSERT_TRUE(shell.Start({project}));
  ASSERT_TRUE(kwtest::WaitFor([&] { return Doc().GetPathName() == project; }));
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].caption, "Restore Unsaved Changes");
  EXPECT_EQ(Doc().GetPage(1)->Name, "Second");
  EXPECT_FALSE(Doc().IsModified());
  SRecoveryCopy copy;
  EXPECT_FALSE(CDesignDoc::FindRecoveryCopy(copy, {project}));
}

// Escape or the close box answers neither Yes nor No: the project opens from its file and the
// copy waits for the next start.
TEST_F(SaveRoutesAfterAKill, EscapeAtTheNextStartLeavesTheCopyOffered) {
  KW_REQUIRE_DISPLAY();
  ASSERT_NO_FATAL_FAILURE(KillADesignerAfterAnAutosave());
  prompt.answers = {MessageAnswer::Cancel};
  ASSERT_TRUE(shell.Start({project}));
  ASSERT_TRUE(kwtest::WaitFor([&] { return Doc().GetPathName() == project; }));
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_TRUE(prompt.messages[0].closeAnswersCancel);
  EXPECT_EQ(Doc().GetPage(1)->Name, "Second");
  EXPECT_FALSE(Doc().IsModified());
  SRecoveryCopy copy;
  ASSERT_TRUE(CDesignDoc::FindRecoveryCopy(copy, {project}));
  EXPECT_NE(kwtest::ReadText(copy.copyPath).find("Autosaved"), std::string::npos);
}

// kws60 itself, as a child process: ended by SIGTERM with unsaved changes it leaves a recovery
// copy and its profile note, removes its lock and ends normally; the next start offers the copy.
class UiExitSignal : public kwtest::DemoProjectShellFixture {
 protected:
  static std::string Run(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
      char buf[256];
      while (std::fgets(buf, sizeof buf, p)) out += buf;
      ::pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
  }
  // A window's place and size, from what xdotool getwindowgeometry --shell says.
  struct SGeometry {
    int x = 0, y = 0, width = 0, height = 0;
  };
  static SGeometry Geometry(const std::string& window) {
    const std::string said = Run("xdotool getwindowgeometry --shell " + window);
    SGeometry g;
    for (size_t at = 0; at < said.size();) {
      const size_t end = std::min(said.find('\n', at), said.size());
      const std::string line = said.substr(at, end - at);
      if (line.rfind("X=", 0) == 0) g.x = std::atoi(line.c_str() + 2);
      if (line.rfind("Y=", 0) == 0) g.y = std::atoi(line.c_str() + 2);
      if (line.rfind("WIDTH=", 0) == 0) g.width = std::atoi(line.c_str() + 6);
      if (line.rfind("HEIGHT=", 0) == 0) g.height = std::atoi(line.c_str() + 7);
      at = end + 1;
    }
    return g;
  }
  // kws60 itself with this test's profile, its output in a file that a failure shows.
  pid_t Spawn(std::vector<std::string> args) {
    const std::string program = std::string(KW_APP_DIR) + "/kws60";
    std::vector<std::string> env = {"XDG_CONFIG_HOME=" + Dir(), "SDL_AUDIODRIVER=dummy"};
    for (char** e = environ; *e; ++e)
      if (std::strncmp(*e, "XDG_CONFIG_HOME=", 16) != 0 && std::strncmp(*e, "SDL_AUDIODRIVER=", 16))
        env.push_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    pid_t child = 0;
    if (::posix_spawn(&child, program.c_str(), &files, nullptr, argv.data(), envp.data()) != 0)
      child = 0;
    posix_spawn_file_actions_destroy(&files);
    return child;
  }
  // A test that stops early takes the program down with it, and shows what it said.
  struct Reaper {
    pid_t& pid;
    const std::string& log;
    ~Reaper() {
      if (pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
      }
      if (::testing::Test::HasFailure())
        std::fprintf(stderr, "kws60 said:\n%s\n", kwtest::ReadText(log).c_str());
    }
  };

  const std::string log = Dir() + "/kws60.log";
  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped{prompt};
};

// The Welcome and New Project windows run their loops inside the start's posted call: the
// signal still reaches the program at once, and Cancel in New Project, which brings the Welcome
// window back, does not keep it; nor does a command key pressed over New Project.
TEST_F(UiExitSignal, SigtermEndsTheStartsModalWindowsAtOnce) {
  KW_REQUIRE_DISPLAY();
  if (Run("command -v xdotool").empty()) GTEST_SKIP() << "needs xdotool";
  for (const char* keys : {"", "Return", "Return F7"}) {
    SCOPED_TRACE(std::string("keys: ") + keys);
    pid_t child = Spawn({});
    ASSERT_GT(child, 0);
    Reaper reaper{child, log};
    std::string window;
    ASSERT_TRUE(kwtest::WaitFor(
        [&] {
          window = Run("xdotool search --all --onlyvisible --pid " + std::to_string(child) +
                       " --name '^Welcome$' 2>/dev/null | head -1");
          return !window.empty();
        },
        std::chrono::seconds(60)));
    if (*keys) {
      Run("xdotool windowfocus --sync " + window + " key Return");
      std::string created;
      ASSERT_TRUE(kwtest::WaitFor(
          [&] {
            created = Run("xdotool search --all --onlyvisible --pid " + std::to_string(child) +
                          " --name '^New Project$' 2>/dev/null | head -1");
            return !created.empty();
          },
          std::chrono::seconds(20)));
      if (const std::string more = std::string(keys).substr(6); !more.empty())
        Run("xdotool windowfocus --sync " + created + " key" + more);
    }
    ::kill(child, SIGTERM);
    int status = 0;
    // Well within the ten seconds after which the program gives up on its windows.
    EXPECT_TRUE(kwtest::WaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; },
                                std::chrono::seconds(5)));
    if (::waitpid(child, &status, WNOHANG) == 0) continue;
    child = 0;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
}

TEST_F(UiExitSignal, SigtermKeepsUnsavedChangesForTheNextStart) {
  KW_REQUIRE_DISPLAY();
  if (Run("command -v xdotool").empty()) GTEST_SKIP() << "needs xdotool";
  pid_t child = Spawn({project});
  ASSERT_GT(child, 0);
  Reaper reaper{child, log};

  // Its main window with the project (--all: by default xdotool takes a window that meets any
  // one condition, such as this test's own frames); a click on the page view focuses it, Insert
  // adds a page, an unsaved change.
  std::string window;
  ASSERT_TRUE(kwtest::WaitFor(
      [&] {
        window = Run("xdotool search --all --onlyvisible --pid " + std::to_string(child) +
                     " --name '^Demo\\.kw6 - ' 2>/dev/null | head -1");
        return !window.empty();
      },
      std::chrono::seconds(60)));
  ASSERT_TRUE(kwtest::WaitFor(
      [&] { return fs::exists(project + ".kwlock"); }, std::chrono::seconds(10)));
  const SGeometry frame = Geometry(window);
  const int width = frame.width, height = frame.height;
  ASSERT_GT(width, 400) << window;
  // Right of the panes and above the size meter: the page view.
  Run("xdotool mousemove --sync --window " + window + " " + std::to_string(width * 7 / 10) + " " +
      std::to_string(height * 6 / 10) + " click 1 key Insert");
  // The title's mark says the change is in; only then does the signal come.
  EXPECT_TRUE(kwtest::WaitFor(
      [&] { return Run("xdotool getwindowname " + window).rfind("*Demo.kw6", 0) == 0; },
      std::chrono::seconds(10)));
  // The page's context menu is up: it runs a loop of its own, as a dialog does, and the frame
  // must not close under it. Its window is the program's only tall one without a title.
  Run("xdotool click 3");
  EXPECT_TRUE(kwtest::WaitFor(
      [&] {
        const std::string windows = Run("xdotool search --all --onlyvisible --pid " +
                                        std::to_string(child) + " --name '^kws60$' 2>/dev/null");
        for (size_t at = 0; at < windows.size();) {
          const size_t end = std::min(windows.find('\n', at), windows.size());
          if (Geometry(windows.substr(at, end - at)).height > 100) return true;
          at = end + 1;
        }
        return false;
      },
      std::chrono::seconds(10)))
      << "no context menu came up";

  ::kill(child, SIGTERM);
  int status = 0;
  // Well within the ten seconds after which the program gives up on its loops.
  ASSERT_TRUE(kwtest::WaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; },
                              std::chrono::seconds(5)));
  child = 0;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_FALSE(fs::exists(project + ".kwlock"));
  EXPECT_EQ(kwtest::ReadText(project).find("<Page>\r\n<Name>Page"), std::string::npos)
      << "the project file itself is not written";

  // Ended again while the next start offers the copy, the question has no answer: the copy stays
  // offered. The question comes up over the middle of the window, which is shown only a moment
  // before it.
  child = Spawn({});
  ASSERT_GT(child, 0);
  std::string box;
  ASSERT_TRUE(kwtest::WaitFor(
      [&] {
        box = Run("xdotool search --all --onlyvisible --pid " + std::to_string(child) +
                  " --name '^Restore Unsaved Changes$' 2>/dev/null | head -1");
        return !box.empty();
      },
      std::chrono::seconds(60)));
  if (kwtest::HaveWindowManager()) {
    const std::string main = Run("xdotool search --all --onlyvisible --pid " +
                                 std::to_string(child) + " --name 'Kivra Workshop 6.0$' | head -1");
    ASSERT_FALSE(main.empty());
    SGeometry question, under;
    // The window manager may still be framing the box.
    EXPECT_TRUE(kwtest::WaitFor(
        [&] {
          question = Geometry(box);
          under = Geometry(main);
          const int dx = question.x + question.width / 2 - (under.x + under.width / 2);
          const int dy = question.y + question.height / 2 - (under.y + under.height / 2);
          return std::abs(dx) < under.width / 6 && std::abs(dy) < under.height / 6;
        },
        std::chrono::seconds(5)))
        << "question at " << question.x << "," << question.y << " " << question.width << "x"
        << question.height << ", window at " << under.x << "," << under.y << " " << under.width
        << "x" << under.height;
  }
  ::kill(child, SIGTERM);
  ASSERT_TRUE(kwtest::WaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; },
                              std::chrono::seconds(5)));
  child = 0;

  Restart();
  SRecoveryCopy copy;
  ASSERT_TRUE(CDesignDoc::FindRecoveryCopy(copy));
  EXPECT_EQ(copy.projectPath, project);
  EXPECT_NE(kwtest::ReadText(copy.copyPath).find("<Name>Main</Name>"), std::string::npos);

  // The next start offers the copy; Yes opens the project with the changes, modified.
  prompt.answers = {MessageAnswer::Yes};
  shell.runWelcome = [](CWelcomeDlg&) { return int(CWelcomeDlg::kCancelled); };
  ASSERT_TRUE(shell.Start({}));
  ASSERT_TRUE(kwtest::WaitFor([&] { return Doc().GetPathName() == project; }));
  ASSERT_FALSE(prompt.messages.empty());
  EXPECT_EQ(prompt.messages[0].caption, "Restore Unsaved Changes");
  EXPECT_TRUE(Doc().IsModified());
  EXPECT_EQ(Doc().GetPageCount(), 3);
  EXPECT_FALSE(CDesignDoc::FindRecoveryCopy(copy));
}

}  // namespace
