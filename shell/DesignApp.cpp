#include "shell/DesignApp.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include <wx/aui/aui.h>
#include <wx/dialog.h>
#include <wx/eventfilter.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/filehistory.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/uilocale.h>
#include <wx/weakref.h>

#include "document/DesignDoc.h"
#include "foundation/DialogFocus.h"
#include "document/ProjectLock.h"
#include "document/ProjectPrefetch.h"
#include "document/ScriptRenameServices.h"
#include "foundation/DragSource.h"
#include "foundation/Paths.h"
#include "foundation/StringUtil.h"
#include "import/KivraImportServices.h"
#include "platform/framework/Prompt.h"
#include "platform/profile/Profile.h"
#include "properties/ScriptRefRenamer.h"
#include "properties/actions/ActionEditing.h"
#include "resources/media/VideoWndDesignPreview.h"
#include "scripting/AutorunAction.h"
#include "settings/NewProjectServicesImpl.h"

#include "scripting/KivraActionCatalogue.h"
#include "shell/CommandArt.h"
#include "shell/CommandBars.h"
#include "shell/CommandIds.h"
#include "shell/CustomizeSheet.h"
#include "shell/DocumentBridge.h"
#include "shell/ErrorReport.h"
#include "shell/ExitSignals.h"
#include "shell/InstallFolder.h"
#include "shell/ScriptCommands.h"
#include "shell/SettingsCommands.h"
#include "shell/PreferencesCommands.h"
#include "shell/MainFrame.h"
#include "shell/ProjectExplorerTree.h"
#include "shell/ShellDocument.h"
#include "shell/SoundKit.h"
#include "shell/SplashWnd.h"
#include "shell/WelcomeDlg.h"
#include "shell/WorkspaceLayouts.h"

namespace {

IShellDocument*& DocumentSlot() {
  static IShellDocument* document = nullptr;
  return document;
}

constexpr int kRecentFileCount = 10;
constexpr const char* kRecentSection = "Recent File List";

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

// While the designer ends on a signal nobody is there to answer: every question takes the
// answer that changes nothing.
class CQuietPrompt : public platform::IPrompt {
 public:
  MessageAnswer ShowMessage(const platform::MessageRequest& request) override {
    switch (request.buttons) {
      case MessageButtons::Ok:
        return MessageAnswer::Ok;
      case MessageButtons::YesNo:
        return MessageAnswer::No;
      case MessageButtons::AbortRetryIgnore:
        return MessageAnswer::Abort;
      default:
        return MessageAnswer::Cancel;
    }
  }
  bool PromptText(const platform::TextPromptRequest&, std::string&) override { return false; }
};

// The modal dialogs open now, native message boxes included, so that a signal can end them.
class CModalDialogTracker : public wxModalDialogHook {
 public:
  std::vector<wxDialog*> open;

  void Start() {
    if (!m_bRegistered) Register();
    m_bRegistered = true;
  }
  void Stop() {
    if (m_bRegistered) Unregister();
    m_bRegistered = false;
    open.clear();
  }

 protected:
  int Enter(wxDialog* dialog) override {
    open.push_back(dialog);
    return wxID_NONE;
  }
  void Exit(wxDialog* dialog) override {
    open.erase(std::remove(open.begin(), open.end(), dialog), open.end());
  }

 private:
  bool m_bRegistered = false;
};

// Holds the frame's paint back while the command-line project opens, so that the frame paints
// once, with its project, instead of empty first and then whole again once the panes fill. The
// splash, when there is one, stays up meanwhile. The hold ends with the start-up action, or as
// soon as a dialog or message box comes up, which must not stand over an unpainted frame.
class CStartupPaintHold : public wxModalDialogHook {
 public:
  ~CStartupPaintHold() override { End(); }

  void Hold(wxWindow& frame, wxWindow* splash) {
    m_frame = &frame;
    m_splash = splash;
    frame.Freeze();
    Register();
    m_bRegistered = true;
  }
  // Lets the frame paint; safe to call again, and after the frame or the splash is gone.
  void Let() {
    if (wxWindow* frame = m_frame.get()) frame->Thaw();
    m_frame = nullptr;
    if (wxWindow* splash = m_splash.get()) {
      splash->Hide();
      splash->Destroy();
    }
    m_splash = nullptr;
  }
  void End() {
    Let();
    if (m_bRegistered) Unregister();
    m_bRegistered = false;
  }

 protected:
  int Enter(wxDialog*) override {
    Let();
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {}

 private:
  wxWeakRef<wxWindow> m_frame;
  wxWeakRef<wxWindow> m_splash;
  bool m_bRegistered = false;
};

CStartupPaintHold& StartupPaintHold() {
  static CStartupPaintHold hold;
  return hold;
}

CModalDialogTracker& ModalDialogs() {
  static CModalDialogTracker tracker;
  return tracker;
}

// The menus open now. A popup menu runs a loop of its own until it closes, which no dialog
// hook sees: the frame closed under it would be gone when the loop returns into its window.
class COpenMenuTracker : public wxEventFilter {
 public:
  std::vector<wxMenu*> open;

  void Start() {
    if (!m_bAdded) wxEvtHandler::AddFilter(this);
    m_bAdded = true;
  }
  void Stop() {
    if (m_bAdded) wxEvtHandler::RemoveFilter(this);
    m_bAdded = false;
    open.clear();
  }
  int FilterEvent(wxEvent& event) override {
    const wxEventType type = event.GetEventType();
    if (type != wxEVT_MENU_OPEN && type != wxEVT_MENU_CLOSE) return Event_Skip;
    wxMenu* menu = static_cast<wxMenuEvent&>(event).GetMenu();
    if (!menu) return Event_Skip;
    std::erase(open, menu);
    if (type == wxEVT_MENU_OPEN) open.push_back(menu);
    return Event_Skip;
  }

 private:
  bool m_bAdded = false;
};

COpenMenuTracker& OpenMenus() {
  static COpenMenuTracker tracker;
  return tracker;
}

// Closes the menus that are open, as Escape would; true when there was one.
bool CloseOpenMenus() {
  using PopdownFn = void (*)(void* menu);
  static const auto popdown = reinterpret_cast<PopdownFn>(::dlsym(RTLD_DEFAULT, "gtk_menu_popdown"));
  const std::vector<wxMenu*> open = OpenMenus().open;
  // The innermost first, as the menus themselves close.
  for (auto it = open.rbegin(); it != open.rend(); ++it)
    if (popdown && (*it)->m_menu) popdown((*it)->m_menu);
  return !open.empty();
}

// Ends the modal dialogs that are open; true when there was one. A native dialog (a GTK
// message box runs its own loop) is answered through the toolkit's own call, found at run time
// since the designer is not linked with it directly.
bool EndModalDialogs() {
  using ResponseFn = void (*)(void* dialog, int response);
  using TypeFn = unsigned long (*)();
  using IsAFn = int (*)(void* instance, unsigned long type);
  static const auto respond = reinterpret_cast<ResponseFn>(::dlsym(RTLD_DEFAULT, "gtk_dialog_response"));
  static const auto dialogType = reinterpret_cast<TypeFn>(::dlsym(RTLD_DEFAULT, "gtk_dialog_get_type"));
  static const auto isA =
      reinterpret_cast<IsAFn>(::dlsym(RTLD_DEFAULT, "g_type_check_instance_is_a"));
  constexpr int kGtkResponseCancel = -6;
  const std::vector<wxDialog*> open = ModalDialogs().open;
  for (wxDialog* dialog : open) {
    if (dialog->IsModal()) {
      dialog->EndModal(wxID_CANCEL);
      continue;
    }
    // Only a native dialog runs a loop of its own that the toolkit's EndModal cannot reach; a
    // window of ours that is no longer modal is ending already, and the toolkit's call on it
    // only fails.
    void* handle = dialog->GetHandle();
    if (respond && dialogType && isA && handle && isA(handle, dialogType()))
      respond(handle, kGtkResponseCancel);
  }
  return !open.empty();
}

std::string LowerExtension(const std::string& path) {
  std::string ext = wxFileName(wxString::FromUTF8(path)).GetExt().Lower().ToStdString(wxConvUTF8);
  return ext;
}

}  // namespace

CShellCommandLine ParseShellCommandLine(const std::vector<std::string>& args) {
  CShellCommandLine line;
  for (const auto& a : args) {
    if (a.empty()) continue;
    if (a[0] == '-' || a[0] == '/') {
      const std::string name = AsciiLower(a.substr(1));
      if (name == "embedding") {
        line.runEmbedded = true;
        continue;
      }
      if (name == "automation") {
        line.runAutomated = true;
        continue;
      }
      if (a[0] == '-') continue;
    }
    if (line.fileName.empty()) line.fileName = a;
  }
  return line;
}

IShellDocument* GetShellDocument() { return DocumentSlot(); }
void SetShellDocument(IShellDocument* document) { DocumentSlot() = document; }

namespace {
// The list lives in the profile; GTK's desktop-wide recent list would read and rewrite its own
// file on the way in and out of every start.
class CRecentFileList : public wxFileHistory {
 public:
  using wxFileHistory::wxFileHistory;
  void AddFileToHistory(const wxString& file) override { wxFileHistoryBase::AddFileToHistory(file); }
};
}  // namespace

CDesignShell::CDesignShell()
    : m_pRecent(std::make_unique<CRecentFileList>(kRecentFileCount, ToWxId(cmd::kFileMru1))) {}

CDesignShell::~CDesignShell() {
  Stop();
  // A start that failed after the services went in leaves them installed.
  if (m_pNewProject && &NewProjectServices() == m_pNewProject.get()) SetNewProjectServices(nullptr);
}

// The frame's settings come from the user's preferences, which the document holds.
CShellPreferences ShellPreferencesOf(const CAppPreferences& p) {
  CShellPreferences s;
  s.showPageTabs = p.ShowPageTabs != 0;
  s.autoSaveIntervalMinutes = p.AutoSaveInterval;
  s.autoSave = p.AutoSaveEnabled != 0;
  s.targetMediaType = p.TargetMediaType;
  s.customTargetSize = p.CustomTargetSize;
  s.warningPercentage = p.WarningPercentage;
  s.guiPaintTheme = p.GUIPaintTheme;
  s.dockingPaneTheme = p.DockingPaneTheme;
  s.gridPaneTheme = p.GridPaneTheme;
  s.startupOption = p.StartupOption;
  return s;
}

bool CDesignShell::Start(const std::vector<std::string>& args) {
  // 1. The crash report: a report the last run left is offered once the frame is up.
  const std::string reportPath =
      m_strCrashReportPath.empty() ? DefaultCrashReportPath() : m_strCrashReportPath;
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(reportPath).parent_path(), ec);
  // Taken before this run can write its own report there (a failed assertion writes one).
  CCrashInfo pendingInfo;
  const bool pendingReport =
      std::filesystem::exists(reportPath, ec) && TakeCrashReport(reportPath, pendingInfo);
  InstallCrashHandler(reportPath);
  InstallDialogFocus();

  // 2. Sound: the output opens with the first sound (the default driver, then two others);
  // when it cannot, the author is told then and the program goes on without sound.
  soundkit::InstallStartOnFirstSound([this](const std::string& soundError) {
    platform::ShowMessageBox("Failed to initialize sound system: " + soundError,
                             MessageButtons::Ok);
    m_bSoundAvailable = 0;
  });
  // The edit control and the zip library need no start of their own here.

  // 3. The profile lives below the maker's name; the recent-file list in it.
  if (wxTheApp) {
    wxTheApp->SetVendorName("Corvana");
    wxTheApp->SetAppName("Kivra Workshop 6.0");
  }
  LoadRecentFiles();

  // 4. The command line: a project to open once the main window is up. Started for
  // embedding or automation, the program shows no window at all, not even the splash.
  const CShellCommandLine commandLine = ParseShellCommandLine(args);
  if (commandLine.runEmbedded || commandLine.runAutomated) {
    m_bServerStart = true;
    m_bStarted = true;
    return true;
  }
  if (!commandLine.fileName.empty()) {
    m_strStartupPath = commandLine.fileName;
    m_bOpenAtStartup = 1;
  }

  m_warmUp.Start();
  {
    std::vector<std::pair<int, int>> shownTools;
    for (const auto& def : ToolbarDefs())
      if (def.shown)
        for (int id : def.commands) shownTools.emplace_back(id, def.PictureSize());
    DrawStartupArtAhead(shownTools);
  }

  // 5. Splash, while the rest starts.
  CSplashWnd* splash = nullptr;
  if (m_bShowSplash) {
    splash = new CSplashWnd(nullptr, 0, ProductVersionText());
    splash->Show();
    splash->Update();
    while (wxTheApp && wxTheApp->Pending()) wxTheApp->Dispatch();
  }

  // 6. The single document, then the main frame that shows it. Object XML creates quick
  // actions from here on; they check their files against the open project's CD_Root.
  InstallQuickActionFactory();
  InstallImportServices();
  InstallActionServices();
  InstallScriptRenameServices();
  InstallVideoWndDesignPreview();
  CScriptRefRenameHook::Install([](const std::string& oldName, const std::string& newName,
                                   bool pageRename, int32_t kind, int pageIndex) {
    if (!g_pDesignDoc) return 1;
    CScriptRefRenamer renamer;
    return renamer.Rename(*g_pDesignDoc, oldName, newName, pageRename, kind, pageIndex);
  });
  if (m_bCreateDocument) {
    m_pDocument = std::make_unique<CDesignDoc>(InstallFolder());
    if (m_bOpenAtStartup) m_pDocument->PrefetchProjectXml(m_strStartupPath);
    m_pBridge = std::make_unique<CDocumentBridge>(
        *m_pDocument, [this] { return m_pFrame; },
        CShellAppHooks{[this] { return m_bOpenAtStartup != 0; },
                       [this](const std::string& path) { AddRecentFile(path); }});
    InstallNewProjectServices();
    SetQuickActionRootFolder([] {
      return g_pDesignDoc ? g_pDesignDoc->m_projectResources.GetBaseFolder() : std::string();
    });
    // Made when a menu first opens: each plug-in's library is loaded for its name.
    SetPluginMenuEntriesSource([&files = m_pDocument->m_objectPluginFiles] {
      std::vector<CPluginMenuEntry> plugins;
      for (size_t i = 0; i < files.GetCount(); ++i) {
        const CObjectPluginFile& f = files.GetAt(i);
        wxBitmap icon;
        if (f.Icon.IsOk() && icon.CopyFromIcon(f.Icon) && icon.GetWidth() != 16) {
          wxImage small = icon.ConvertToImage();
          small.Rescale(16, 16, wxIMAGE_QUALITY_HIGH);
          icon = wxBitmap(small);
        }
        plugins.push_back({f.CommandId, f.Name, icon});
      }
      return plugins;
    });
  }
  m_pFrame = new CMainFrame(m_pRecent.get());
  // Dialogs without a parent of their own go to the application's top window, which was the
  // splash until now; the start destroys the splash when a dialog comes up, and the dialog
  // then outlived its parent.
  if (wxTheApp) wxTheApp->SetTopWindow(m_pFrame);
  LetStartupArtLoadThemeIcons();
  UseBuiltInTreeExpanders();
  // The window has loaded the toolkit's theme, which the pages' objects ask for their defaults.
  if (m_pDocument) m_pDocument->PrefetchProjectPages();
  const bool created = m_pDocument ? m_pFrame->CreateFrame(ShellPreferencesOf(m_pDocument->m_preferences))
                                   : m_pFrame->CreateFrame();
  if (!created) {
    m_pFrame->Destroy();
    m_pFrame = nullptr;
    if (splash) splash->Destroy();
    return false;
  }
  if (wxAuiDockArt* art = m_pFrame->Aui().GetArtProvider())
    RememberStartupFonts(art->GetFont(wxAUI_DOCKART_CAPTION_FONT));
  InstallFrameHandlers();
  if (m_pBridge) {
    m_pBridge->AttachFrame(*m_pFrame);
    // The command-line project opens only once the window is up (the document's open returns
    // at once while the flag is set); otherwise the document starts empty.
    if (!m_bOpenAtStartup) m_pDocument->OnNewDocument();
  }
  InstallWorkspaceLayouts(*m_pFrame);
  InstallCustomizeSheet(*m_pFrame, m_pDocument ? &m_pDocument->m_preferences : nullptr);
  InstallScriptCommands(*m_pFrame);
  InstallActionEditingHooks();
  InstallMenuBarCommands(*m_pFrame);
  InstallPreferencesCommands(*m_pFrame);
  if (m_bOpenAtStartup) {
    StartupPaintHold().Hold(*m_pFrame, splash);
    splash = nullptr;
  }
  m_pFrame->ShowFrame();
  m_pFrame->DragAcceptFiles(false);
  if (splash) {
    splash->Hide();
    splash->Destroy();
  }
  m_bStarted = true;
  // The end of the session (logout, shutdown, kill) ends the designer as File > Exit does.
  ModalDialogs().Start();
  OpenMenus().Start();
  InstallExitSignals([this](int signal) { EndOnSignal(signal); });

  // 7. Deferred: the start-up action, then the report of the last crash.
  m_pFrame->PostStartupAction(1);
  if (pendingReport)
    m_pFrame->WhenPlaced([this, pendingInfo] {
      if (m_pFrame) OfferCrashReport(m_pFrame, pendingInfo);
    });
  return true;
}

void CDesignShell::Stop() {
  if (!m_bStarted) return;
  m_bStarted = false;
  StartupPaintHold().End();
  m_warmUp.Join();
  JoinArtAhead();
  RemoveExitSignals();
  if (m_pSignalDeadline) m_pSignalDeadline->Stop();
  ModalDialogs().Stop();
  OpenMenus().Stop();
  SaveRecentFiles();
  if (m_pNewProject) {
    SetNewProjectServices(nullptr);
    m_pNewProject.reset();
  }
  m_pBridge.reset();
  // The plug-in entries are made from the document's list.
  SetPluginMenuEntries({});
  m_pDocument.reset();
  SetActionServices(nullptr);
  CScriptRefRenameHook::Install({});
  SetScriptRenameServices(nullptr);
  SetQuickActionRootFolder(nullptr);
  SetVideoDesignPreviewFactory(nullptr);
  RemoveCrashHandler();
  // Closing the output would wait for SDL's audio thread; the process's end closes it.
  soundkit::UninstallStartOnFirstSound();
  soundkit::Silence();
  m_pFrame = nullptr;
  if (m_pQuietPrompt) {
    if (&platform::GetPrompt() == m_pQuietPrompt.get()) platform::SetPrompt(m_pPromptBeforeSignal);
    m_pQuietPrompt.reset();
  }
}

void CDesignShell::EndOnSignal(int signal) {
  if (m_bEndingOnSignal) return;
  m_bEndingOnSignal = true;
  // Unsaved changes go to a recovery copy that the next start offers.
  if (m_pDocument && m_pDocument->IsModified()) {
    if (m_pDocument->WriteRecoveryCopy())
      m_pDocument->SetModifiedFlag(false);
    else
      std::fprintf(stderr, "kws60: ended by signal %d; the unsaved changes could not be kept: %s\n",
                   signal, m_pDocument->GetLastFileError().c_str());
  }
  m_pQuietPrompt = std::make_unique<CQuietPrompt>();
  m_pPromptBeforeSignal = platform::SetPrompt(m_pQuietPrompt.get());
  // A window or loop that does not end would keep the program forever: the copy is kept, so
  // the program goes at the latest then, from whatever loop runs.
  m_pSignalDeadline = std::make_unique<wxTimer>();
  m_pSignalDeadline->Bind(wxEVT_TIMER, [](wxTimerEvent&) { ::_exit(0); });
  m_pSignalDeadline->StartOnce(10000);
  CloseAfterSignal();
}

void CDesignShell::CloseAfterSignal() {
  if (!m_pFrame) {
    if (wxTheApp) wxTheApp->ExitMainLoop();
    return;
  }
  // A drag, modal windows and open menus end first; the frame closes once the main loop runs
  // again.
  const bool drag = CancelRunningDrag();
  const bool menus = CloseOpenMenus();
  const bool modal = EndModalDialogs();
  wxEventLoopBase* active = wxEventLoopBase::GetActive();
  if (drag || menus || modal || (wxTheApp && active && active != wxTheApp->GetMainLoop())) {
    // Again once the loops have run: a call posted from here would be taken in the same round
    // of pending calls, so that an ended dialog's loop never got back to return.
    if (!m_pSignalRetry) {
      m_pSignalRetry = std::make_unique<wxTimer>();
      m_pSignalRetry->Bind(wxEVT_TIMER, [this](wxTimerEvent&) { CloseAfterSignal(); });
    }
    m_pSignalRetry->StartOnce(20);
    return;
  }
  m_pFrame->Close(true);
}

void CDesignShell::InstallFrameHandlers() {
  m_pFrame->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& e) {
    if (e.GetEventObject() == m_pFrame) m_pFrame = nullptr;
    e.Skip();
  });
  CCommandRouter& r = m_pFrame->Router();
  r.SetHandler(cmd::kFileOpen, [this](int) { OnFileOpen(); });
  r.SetHandler(cmd::kAppAbout, [this](int) { OnAppAbout(); });
  r.SetHandler(cmd::kAppExit, [this](int) { m_pFrame->Close(); });
  r.SetRangeHandler(cmd::kFileMru1, cmd::kFileMru1 + kRecentFileCount - 1, [this](int id) {
    const size_t index = static_cast<size_t>(id - cmd::kFileMru1);
    if (index >= m_pRecent->GetCount()) return;
    const std::string path = m_pRecent->GetHistoryFile(index).ToStdString(wxConvUTF8);
    IShellDocument* doc = GetShellDocument();
    if (!doc || !SaveModifiedBeforeLeaving()) return;
    if (doc->OpenDocument(path)) AddRecentFile(path);
  });
  // The application's page commands go on to the frame's own.
  const std::pair<int, int> forwards[] = {{cmd::kAppAddPage, cmd::kAddPage},
                                          {cmd::kAppDeletePage, cmd::kRemovePage},
                                          {cmd::kAppDuplicatePage, cmd::kDuplicatePage}};
  for (auto [from, to] : forwards)
    r.SetHandler(from, [this, to = to](int) { m_pFrame->Router().Dispatch(to); });
  r.SetHandler(cmd::kAppPageProperties, [](int) {});

  CMainFrame::Hooks& h = m_pFrame->GetHooks();
  h.startupAction = [this](int flag) { RunStartupAction(flag); };
  h.canClose = [this] { return SaveModifiedBeforeLeaving(); };
  h.autoSave = [] {
    if (IShellDocument* doc = GetShellDocument()) doc->AutoSave();
  };
  h.currentPage = [] {
    IShellDocument* doc = GetShellDocument();
    return doc ? doc->CurrentPage() : -1;
  };
  h.setCurrentPage = [](int index) {
    if (IShellDocument* doc = GetShellDocument()) doc->SetCurrentPage(index);
  };
}

void CDesignShell::LoadRecentFiles() {
  // Oldest first, so that File1 ends up on top.
  for (int i = kRecentFileCount; i >= 1; --i) {
    const std::string path =
        platform::profile::GetString(kRecentSection, "File" + std::to_string(i), "");
    if (!path.empty()) m_pRecent->AddFileToHistory(wxString::FromUTF8(path));
  }
}

void CDesignShell::SaveRecentFiles() const {
  const platform::profile::CRememberBatch batch;
  for (int i = 0; i < kRecentFileCount; ++i) {
    const std::string path = static_cast<size_t>(i) < m_pRecent->GetCount()
                                 ? m_pRecent->GetHistoryFile(i).ToStdString(wxConvUTF8)
                                 : std::string();
    platform::profile::RememberString(kRecentSection, "File" + std::to_string(i + 1), path);
  }
}

void CDesignShell::AddRecentFile(const std::string& path) {
  m_pRecent->AddFileToHistory(wxString::FromUTF8(path));
  SaveRecentFiles();
}

void CDesignShell::GetRecentProjects(std::vector<std::string>& list) const {
  list.clear();
  for (size_t i = 0; i < m_pRecent->GetCount(); ++i) {
    const std::string path = m_pRecent->GetHistoryFile(i).ToStdString(wxConvUTF8);
    std::error_code ec;
    if (!path.empty() && std::filesystem::exists(path, ec)) list.push_back(path);
  }
}

void CDesignShell::InstallNewProjectServices() {
  // Services installed before the start (a test's, an embedding program's) stay in place.
  if (HasNewProjectServices()) return;
  SNewProjectShellHooks hooks;
  hooks.showWelcome = [this](const std::string& last, bool noLast, const std::string& archive) {
    // Ending on a signal cancels the New Project window, which comes back to the Welcome
    // window: that ends the start instead of showing it again.
    if (m_bEndingOnSignal) return int(CWelcomeDlg::kExit);
    CWelcomeDlg dlg(m_pFrame);
    dlg.m_strArchivePath = archive;
    dlg.m_bRestoreDisabled = noLast;
    dlg.m_strRestoreTooltip = last;
    int action;
    if (runWelcome) {
      action = runWelcome(dlg);
    } else {
      dlg.ShowModal();
      action = dlg.GetAction();
    }
    // Escape at start-up leaves the program, as Exit does.
    return action == CWelcomeDlg::kCancelled ? int(CWelcomeDlg::kExit) : action;
  };
  hooks.promptOpenProject = [this](std::string& path) {
    std::string chosen;
    bool cancelled = false;
    const int result = PromptOpenProject(chosen, cancelled);
    IShellDocument* doc = GetShellDocument();
    path = doc ? doc->GetPathName() : std::string();
    std::error_code ec;
    // An archive whose location dialog was cancelled also answers 1, with nothing open.
    return result == 1 && !cancelled && !path.empty() && path != "Untitled" &&
           std::filesystem::exists(path, ec);
  };
  hooks.recentProjects = [this] {
    std::vector<std::string> list;
    GetRecentProjects(list);
    return list;
  };
  hooks.openDocument = [this](const std::string& path) {
    IShellDocument* doc = GetShellDocument();
    if (!doc || !doc->OpenDocument(path)) return false;
    AddRecentFile(path);
    return true;
  };
  hooks.parentWindow = [this]() -> wxWindow* { return m_pFrame; };
  m_pNewProject = std::make_unique<CSettingsNewProjectServices>(*m_pDocument, std::move(hooks));
  SetNewProjectServices(m_pNewProject.get());
}

void CDesignShell::RunNewProjectFlow(int startupFlag) {
  auto* doc = dynamic_cast<CShellProjectDocument*>(GetShellDocument());
  if (!doc) return;
  m_pDocument->m_bStartupActionPending = 0;
  // The changes of the open project are dropped only once another project replaces it.
  bool keptChanges = false;
  if (!startupFlag) {
    if (!SaveModifiedBeforeLeaving()) return;
    keptChanges = doc->IsModified();
    doc->SetModified(false);
  }
  std::string path;
  const int result = m_pDocument->RunWelcomeDialog(path, startupFlag != 0);
  if (result == 0) doc->OpenCreatedProject(path);
  if (result == 2 && keptChanges) doc->SetModified(true);
  if (result == 2 && startupFlag) {
    m_pFrame->CallAfter([this] {
      if (m_pFrame) m_pFrame->Close();
    });
    return;
  }
  // A failed open leaves no project and asks for the start-up action again.
  const std::string opened = doc->GetPathName();
  if (m_pDocument->m_bStartupActionPending && (opened.empty() || opened == "Untitled")) {
    m_pDocument->m_bStartupActionPending = 0;
    m_pFrame->PostStartupAction(1);
  }
  m_pDocument->m_bStartupActionPending = 0;
}

void CDesignShell::RunStartupAction(int startupFlag) {
  struct SEndHold {
    int startup;
    ~SEndHold() {
      if (startup && g_pDesignDoc) {
        std::vector<wxFont> fonts;
        for (const STextFont& font : FirstPageFonts(g_pDesignDoc->GetPageTable()))
          fonts.push_back(CreateTextFont(font));
        RememberStartupPageFonts(fonts);
      }
      StartupPaintHold().End();
    }
  } endHold{startupFlag};
  IShellDocument* doc = GetShellDocument();
  // File New: the save question, then the New Project flow; no Welcome screen.
  if (!startupFlag && !m_bOpenAtStartup) {
    if (doc && SaveModifiedBeforeLeaving()) doc->NewProject();
    return;
  }
  if (startupFlag && m_pDocument) {
    // The start-up action runs once per start, whatever its project does.
    if (!m_pDocument->m_bStartupActionPending) return;
    m_pDocument->m_bStartupActionPending = 0;
    // Changes a signal kept come first; restored, they take the place of the start-up action.
    if (OfferRecoveryCopy()) {
      m_bOpenAtStartup = 0;
      return;
    }
    if (m_pDocument->m_preferences.StartupOption == 1 && !m_bOpenAtStartup) {
      std::vector<std::string> recent;
      GetRecentProjects(recent);
      if (!recent.empty() && doc && doc->OpenDocument(recent.front())) {
        AddRecentFile(recent.front());
        return;
      }
    }
  }
  if (m_bOpenAtStartup) {
    m_bOpenAtStartup = 0;
    if (doc && doc->OpenDocument(m_strStartupPath)) AddRecentFile(m_strStartupPath);
    return;
  }
  if (m_pNewProject) {
    RunNewProjectFlow(startupFlag);
    return;
  }
  // Without the project document (tests that bring their own) the shell runs the Welcome
  // screen itself.
  CWelcomeDlg dlg(m_pFrame);
  dlg.m_strArchivePath = DataFile("intro.qzp");
  std::vector<std::string> recent;
  GetRecentProjects(recent);
  dlg.m_bRestoreDisabled = recent.empty();
  if (!recent.empty()) dlg.m_strRestoreTooltip = recent.front();
  int action;
  if (runWelcome) {
    action = runWelcome(dlg);
  } else {
    dlg.ShowModal();
    action = dlg.GetAction();
  }
  switch (action) {
    case CWelcomeDlg::kCancelled:
      // Cancelling at start-up ends the program; from File New it changes nothing.
      if (startupFlag) m_pFrame->CallAfter([this] {
        if (m_pFrame) m_pFrame->Close();
      });
      break;
    case CWelcomeDlg::kExit:
      m_pFrame->CallAfter([this] {
        if (m_pFrame) m_pFrame->Close();
      });
      break;
    case CWelcomeDlg::kOpen:
      OnFileOpen();
      break;
    case CWelcomeDlg::kRestore:
      if (doc && !recent.empty() && SaveModifiedBeforeLeaving() &&
          doc->OpenDocument(recent.front()))
        AddRecentFile(recent.front());
      break;
    case CWelcomeDlg::kCreate:
      if (doc && SaveModifiedBeforeLeaving()) doc->NewProject();
      break;
  }
}

bool CDesignShell::SaveModifiedBeforeLeaving() {
  IShellDocument* doc = GetShellDocument();
  // Ending on a signal asks nothing: the changes went to the recovery copy.
  if (m_bEndingOnSignal) return true;
  if (!doc || !doc->IsModified()) return true;
  // The question names the project, also one that has no file yet.
  std::string name = NameOfPath(doc->GetPathName());
  if (name.empty()) name = "Untitled";
  const MessageAnswer answer =
      platform::ShowMessageBox("Save changes to " + name + "?", MessageButtons::YesNoCancel,
                               MessageIcon::Question, "Confirm", m_pFrame);
  if (answer == MessageAnswer::Cancel) return false;
  // A failed save keeps the project open with its changes.
  if (answer == MessageAnswer::Yes && !doc->SaveProject()) return false;
  return true;
}

bool CDesignShell::OfferRecoveryCopy() {
  auto* doc = dynamic_cast<CShellProjectDocument*>(GetShellDocument());
  if (!doc) return false;
  // Besides the note, the projects a designer that no longer runs may have left locked: the
  // one to open now and the recent ones.
  std::vector<std::string> projects;
  if (m_bOpenAtStartup && !m_strStartupPath.empty()) projects.push_back(m_strStartupPath);
  std::vector<std::string> recent;
  GetRecentProjects(recent);
  projects.insert(projects.end(), recent.begin(), recent.end());
  SRecoveryCopy copy;
  if (!CDesignDoc::FindRecoveryCopy(copy, projects)) return false;
  platform::MessageRequest question{CDesignDoc::RecoveryOfferText(copy), "Restore Unsaved Changes",
                                    MessageButtons::YesNo, MessageIcon::Question, m_pFrame};
  question.closeAnswersCancel = true;
  const MessageAnswer answer = platform::GetPrompt().ShowMessage(question);
  // A signal, Escape or the close box answered nothing: the copy stays offered for the next start.
  if (m_bEndingOnSignal) return false;
  if (answer == MessageAnswer::Cancel) {
    if (m_pDocument) m_pDocument->LeaveRecoveryCopyForLater(copy.copyPath);
    return false;
  }
  if (answer != MessageAnswer::Yes) {
    // Declined, it is not offered again: neither by its note nor by the dead designer's lock.
    if (copy.noted) CDesignDoc::ForgetRecoveryCopy();
    if (!copy.projectPath.empty()) (void)CProjectLock::RemoveStale(copy.projectPath);
    return false;
  }
  // A copy that does not open stays where it is for another try.
  if (!doc->OpenRecoveryCopy(copy)) return false;
  if (copy.noted) CDesignDoc::ForgetRecoveryCopy();
  return true;
}

void CDesignShell::OnFileOpen() {
  IShellDocument* doc = GetShellDocument();
  const std::string previous = doc ? doc->GetPathName() : std::string();
  std::string chosen;
  bool cancelled = false;
  const int result = PromptOpenProject(chosen, cancelled);
  // The previous project comes back after a failed open; a failure of that says why itself.
  if (result == 0 && !previous.empty() && !cancelled && doc) (void)doc->OpenDocument(previous);
}

int CDesignShell::PromptOpenProject(std::string& chosenPath, bool& cancelled) {
  cancelled = false;
  IShellDocument* doc = GetShellDocument();
  const bool wasModified = doc && doc->IsModified();
  const std::string initial = platform::profile::GetString(
      "OpenDocument", "LastFolder", g_pDesignDoc ? g_pDesignDoc->m_preferences.ProjectBaseFolder : "");
  if (wasModified) {
    if (!SaveModifiedBeforeLeaving()) {
      cancelled = true;
      return 0;
    }
    doc->SetModified(false);
  }
  std::optional<std::string> picked;
  if (chooseProjectFile) {
    picked = chooseProjectFile(initial);
  } else {
    wxFileDialog dlg(m_pFrame, "Open Project", wxString::FromUTF8(initial), "",
                     "All Supported Files (*.kw6;*.kwz;*.kwt;*.kw5;*.kw4;*.kw3)|*.kw6;*.kwz;*.kwt;"
                     "*.kw5;*.kw4;*.kw3|Kivra Workshop 6.0 Files (*.kw6)|*.kw6|Project Archive "
                     "(*.kwz)|*.kwz|Project Template (*.kwt)|*.kwt|Kivra Workshop 5.0 Files "
                     "(*.kw5)|*.kw5|Kivra Workshop 4.0 Files (*.kw4)|*.kw4|Kivra Menuworks 3.0 "
                     "Files (*.kw3)|*.kw3|All Files (*.*)|*",
                     wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dlg.ShowModal() == wxID_OK) picked = dlg.GetPath().ToStdString(wxConvUTF8);
  }
  if (!picked) {
    if (doc && wasModified) doc->SetModified(true);
    cancelled = true;
    return 0;
  }
  chosenPath = *picked;
  platform::profile::RememberString("OpenDocument", "LastFolder", FolderOfPath(chosenPath) + "/");
  const std::string ext = LowerExtension(chosenPath);
  if (ext == "kw6" || ext == "kw5" || ext == "kw4" || ext == "kw3") {
    const bool ok = doc && doc->OpenDocument(chosenPath);
    if (ok) AddRecentFile(chosenPath);
    return ok ? 1 : 0;
  }
  if (ext == "kwz" || ext == "kwt" || ext == "zip") {
    std::string project;
    const bool unpacked = doc && doc->UnpackProjectArchive(chosenPath, project);
    // The import question was cancelled: nothing to report, nothing opened.
    if (doc && !unpacked && project.empty()) return 1;
    if (!unpacked) {
      platform::ShowMessageBox("Failed to import project.", MessageButtons::Ok, MessageIcon::Error,
                               "Operation Failed", m_pFrame);
      return 0;
    }
    chosenPath = project;
    if (doc->OpenDocument(project)) AddRecentFile(project);
    return 1;
  }
  platform::ShowMessageBox("Unrecognized file.", MessageButtons::Ok, MessageIcon::Error,
                           "Operation Failed", m_pFrame);
  return 0;
}

void CDesignShell::OnAppAbout() {
  CSplashWnd about(m_pFrame, 1, ProductVersionText());
  about.ShowModal();
}

wxLayoutDirection UiLocaleLayoutDirection() {
  const wxUILocale& locale = wxUILocale::GetCurrent();
  if (locale.GetName() == "C") return wxLayout_LeftToRight;
  return locale.GetLayoutDirection();
}

bool CDesignApp::OnInit() {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(argv[i].ToStdString(wxConvUTF8));
  return m_shell.Start(args);
}

int CDesignApp::OnRun() {
  // No automation server runs here, so a start without a window has nothing to wait for.
  if (m_shell.IsServerStart()) return 0;
  return wxApp::OnRun();
}

int CDesignApp::OnExit() {
  m_shell.Stop();
  return wxApp::OnExit();
}
