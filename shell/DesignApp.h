#pragma once
// The designer's application object. CDesignShell holds what it starts and stops, in order,
// so that tests can run it inside their own application; CDesignApp is the program's wxApp.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/timer.h>

#include "shell/StartupWarmUp.h"

class CDesignDoc;
namespace platform {
class IPrompt;
}
class CDocumentBridge;
class CSettingsNewProjectServices;
class CMainFrame;
class CSplashWnd;
class wxFileHistory;

// What the command line asks, read as the framework's parser reads it: a switch starts with
// "-" or "/" and its name is compared without regard to case; the first other argument is the
// project to open. A "/" also starts a path, so only the known switches are taken from it.
struct CShellCommandLine {
  std::string fileName;  // empty: none
  bool runEmbedded = false;
  bool runAutomated = false;
};
CShellCommandLine ParseShellCommandLine(const std::vector<std::string>& args);

class CDesignShell {
 public:
  CDesignShell();
  ~CDesignShell();

  // Start-up after the toolkit: crash report, sound, profile, recent files, splash, command
  // line, main frame. argv without the program name. False when the program must end.
  bool Start(const std::vector<std::string>& args);
  // Shut-down in reverse order (the frame has closed itself by then).
  void Stop();

  CMainFrame* GetFrame() const { return m_pFrame; }
  // Started for embedding or automation: no window, nothing to run.
  bool IsServerStart() const { return m_bServerStart; }
  wxFileHistory& RecentFiles() { return *m_pRecent; }
  void AddRecentFile(const std::string& path);
  // Recent projects that still exist, most recent first.
  void GetRecentProjects(std::vector<std::string>& list) const;

  // The start-up action: opens the command-line project or runs the Welcome screen.
  void RunStartupAction(int startupFlag);
  // File Open: on failure the project that was open before is opened again.
  void OnFileOpen();
  // Returns 1 after an archive was unpacked and opened, else the open's result (0 on failure).
  int PromptOpenProject(std::string& chosenPath, bool& cancelled);
  // Asks whether to save a modified project; false when the caller must stop (cancelled, or
  // the save failed).
  [[nodiscard]] bool SaveModifiedBeforeLeaving();
  void OnAppAbout();
  // SIGTERM, SIGINT, SIGHUP: unsaved changes to a recovery copy, then File > Exit without
  // questions.
  void EndOnSignal(int signal);
  // At start-up: offers the recovery copy a run that did not end cleanly left (by a signal, a
  // kill, a crash); true when restored.
  bool OfferRecoveryCopy();

  int m_bOpenAtStartup = 0;
  int m_bSoundAvailable = 1;
  std::string m_strStartupPath;

  // Replaced by tests: the open-file dialog (the chosen path, or none when cancelled) and the
  // Welcome dialog run (its action).
  std::function<std::optional<std::string>(const std::string& initialFolder)> chooseProjectFile;
  std::function<int(class CWelcomeDlg&)> runWelcome;
  // Where the crash handler writes its report; empty: the default place.
  std::string m_strCrashReportPath;
  // Set by tests that want no splash window.
  bool m_bShowSplash = true;
  // Cleared by tests that install a document of their own (SetShellDocument) before Start.
  bool m_bCreateDocument = true;
  // The one project document, made at start-up; null when a test brings its own.
  CDesignDoc* GetDocument() const { return m_pDocument.get(); }
  // The new-project services installed with the document (tests set their dialog runs).
  CSettingsNewProjectServices* GetNewProjectServices() const { return m_pNewProject.get(); }

 private:
  void LoadRecentFiles();
  void SaveRecentFiles() const;
  void InstallFrameHandlers();
  void InstallNewProjectServices();
  // The Welcome flow (at start-up) or File New through the document's new-project services.
  void RunNewProjectFlow(int startupFlag);
  void CloseAfterSignal();

  std::unique_ptr<wxFileHistory> m_pRecent;
  std::unique_ptr<CDesignDoc> m_pDocument;
  std::unique_ptr<CDocumentBridge> m_pBridge;
  std::unique_ptr<CSettingsNewProjectServices> m_pNewProject;
  CMainFrame* m_pFrame = nullptr;
  bool m_bStarted = false;
  bool m_bServerStart = false;
  bool m_bEndingOnSignal = false;
  std::unique_ptr<wxTimer> m_pSignalDeadline;
  std::unique_ptr<wxTimer> m_pSignalRetry;
  std::unique_ptr<platform::IPrompt> m_pQuietPrompt;
  CStartupWarmUp m_warmUp;
  platform::IPrompt* m_pPromptBeforeSignal = nullptr;
};

// The layout direction of the designer's windows: the UI locale's, as the toolkit gives it. For
// the C locale, which the designer keeps, that is left to right without asking the toolkit: it
// builds its whole table of languages to find it out, at the first window of the start (a few
// milliseconds).
wxLayoutDirection UiLocaleLayoutDirection();

class CDesignApp : public wxApp {
 public:
  bool OnInit() override;
  wxLayoutDirection GetLayoutDirection() const override { return UiLocaleLayoutDirection(); }
  int OnRun() override;
  int OnExit() override;
  CDesignShell& Shell() { return m_shell; }

 private:
  CDesignShell m_shell;
};
