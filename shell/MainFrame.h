#pragma once
// The designer's one top-level window: command bars built from the command table, the docking
// panes, the status bar with its text panes, the page tab bar above the design view, the two
// project threads and the autosave timer. The panes hold no model data: their owners fill
// the pane slots and the frame asks them to refresh.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <wx/aui/aui.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/timer.h>

#include "foundation/ResizePropSheet.h"
#include "foundation/ShellServices.h"
#include "shell/CommandBars.h"
#include "shell/FrameSettings.h"
#include "shell/ProjectWatch.h"
#include "shell/StartupWarmUp.h"

class CPageTabBar;
class CProjectSizeMeter;
class CProgressDialog;
class CStatusTextPane;
class wxFileHistory;

// A docking pane's window until its owner puts its own window in: a panel with one child that
// fills it.
class CPaneSlot : public wxPanel {
 public:
  using Maker = std::function<wxWindow*(CPaneSlot& slot)>;

  CPaneSlot(wxWindow* parent, wxWindowID id, const wxString& name);
  // The content must be a child of the slot; the previous content is destroyed.
  void SetContent(wxWindow* content);
  // A content that is made once the pane first shows, or once asked for (GetContent): panes
  // that stay closed cost the start nothing. made runs once the content is in.
  void SetContentMaker(Maker maker, std::function<void()> made = {});
  wxWindow* GetContent() const;
  bool HasContent() const { return m_pContent != nullptr; }

 private:
  void MakeContent();

  wxWindow* m_pContent = nullptr;
  Maker m_maker;
  std::function<void()> m_made;
};

class CMainFrame : public wxFrame, public IShellServices {
 public:
  // What the frame asks of the document and the view. Until they install theirs, each does
  // nothing (and the state is "nothing open").
  struct Hooks {
    std::function<void(CCommandState&)> fillCommandState;
    std::function<void()> autoSave;
    // The primary selected object's rectangle (left, top, width, height); false when none.
    std::function<bool(int&, int&, int&, int&)> primaryObjectRect;
    // The start-up action (File New posts it with 0, the first paint of the view with 1).
    std::function<void(int startupFlag)> startupAction;
    std::function<void(int pageIndex)> setCurrentPage;
    std::function<int()> currentPage;
    // Asked before the frame closes (unsaved changes); false keeps it open.
    std::function<bool()> canClose;
    // A page's selection or contents changed (mode 1: from the Project Explorer, 2: from the
    // Object Browser); the page pointer is checked against the document before use.
    std::function<void(void* page, int mode)> refreshPanes;
    // The gallery's folder of a resource type.
    std::function<std::string(const std::string& type)> galleryFolder;
  };

  struct PaneInfo {
    int paneId;
    int windowId;
    const char* name;     // the pane window's name
    const char* caption;
    int width, height;
  };
  static const std::vector<PaneInfo>& Panes();

  explicit CMainFrame(wxFileHistory* recentFiles = nullptr);
  ~CMainFrame() override;

  // Builds status bar, command bars, panes and layout. Shows the creation failure's message
  // and returns false when a part cannot be made.
  bool CreateFrame(const CShellPreferences& prefs = {});
  // Restores the saved placement (or the first-run size) and shows the window.
  void ShowFrame();

  CCommandRouter& Router() { return m_router; }
  Hooks& GetHooks() { return m_hooks; }
  wxAuiManager& Aui() { return m_aui; }
  // The menus' items are made when a menu first opens, or when code asks for them here; then
  // the work waiting on them runs, and later work at once. GetMenuBar gives the bar as it is
  // (its menus are there from the start, empty until filled).
  wxMenuBar* FilledMenuBar();
  void WhenMenusFilled(std::function<void()> work);
  CShellPreferences& Preferences() { return m_prefs; }

  bool IsPaneShown(int paneId) const;
  void ShowPane(int paneId, bool show);
  CPaneSlot* GetPaneSlot(int paneId) const;
  // The window its owner put into a pane's slot, when it is a T.
  template <class T>
  T* GetPaneContent(int paneId) const {
    CPaneSlot* slot = GetPaneSlot(paneId);
    return slot ? dynamic_cast<T*>(slot->GetContent()) : nullptr;
  }
  CPaneSlot* GetViewSlot() const { return m_pViewSlot; }
  CProjectSizeMeter* GetSizeMeter() const { return m_pSizeMeter; }
  CStatusTextPane* GetStatusPane(int id) const;
  CPageTabBar* GetPageTabBar() const { return m_pPageTabs; }
  CCommandState GatherCommandState() const;
  // Rebuilds the status text panes from the hooks (the frame does it when idle).
  void UpdateStatusPanes();
  // The title as given; the window shows it with the unsaved-changes mark while the project
  // is modified (checked when idle).
  void SetTitle(const wxString& title) override;
  const wxString& GetBaseTitle() const { return m_strBaseTitle; }
  static wxString TitleText(const wxString& title, bool modified);

  // Page tabs.
  void ShowPageTabs();
  void HidePageTabs();
  void RebuildPageTabs(const std::vector<std::string>& pageNames, int currentPage);
  void SelectCurrentPageTab(int currentPage);
  void PositionPageTabs();

  // Project threads and timers.
  void SetProjectBaseFolder(const std::string& folder) { m_strBaseFolder = folder; }
  const std::string& GetProjectBaseFolder() const { return m_strBaseFolder; }
  void StartProjectSizeThread();
  void StartFolderWatchThread(const std::string& folder);
  void StopFolderWatchThread();
  void StopWorkerThreads();
  void RestartWorkerThreads();
  void ApplySizeMeterSettings();
  int SetAutoSaveTimer(int minutes);
  bool IsAutoSaveTimerRunning() const { return m_autoSaveTimer.IsRunning(); }
  int GetAutoSaveIntervalMs() const { return m_autoSaveTimer.GetInterval(); }
  float GetProjectSize() const { return m_fProjectSize; }
  int GetFolderChangeCount() const { return m_nFolderChanges; }
  CFolderWatchThread& FolderWatch() { return m_folderWatch; }

  void ApplyThemes();
  // Hands the gallery pane its category folders and shows the last category; nothing while
  // the gallery's slot holds no gallery pane or no folder hook is set. The document bridge
  // calls it once it has set the hook, the pane's owner once it has put its window in.
  void InitGalleryCategories();
  const CThemeSelection& GetTheme() const { return m_theme; }
  void PostStartupAction(int startupFlag);
  // Asks for the panes' refresh after a selection change of page. A refresh reads the
  // document when it runs, so one still waiting for the same page and mode stands for this
  // one too: a burst of changes (Select All, one per object) refreshes once.
  void QueuePaneRefresh(void* page, int mode);
  // Runs call from the event loop once the frame stands as it was shown: a window manager frames
  // a new window a moment after the show, and until then the toolkit knows neither its place
  // nor its size, so a window centred on it would come up at its corner.
  void WhenPlaced(std::function<void()> call);
  // Menus and tool tips show the shortcuts in use; keys themselves are looked up as pressed.
  void ApplyKeyBindings();
  // A command runs only while its enabling rule allows it, however it is asked for.
  bool IsCommandEnabled(int id) const;
  // A context menu of the command table at a client point of window.
  void ShowContextMenu(int position, wxWindow* window, const wxPoint& point);

  // IShellServices
  bool HasWaitingMessage() override;
  bool PumpMessage() override;
  bool OnIdle(long count) override;
  void ShowProgressDialog() override;
  void HideProgressDialog() override;
  CProgressDialog* GetProgressDialog() override { return m_pProgress; }
  void DestroyProgressDialog();
  wxStatusBar* OnCreateStatusBar(int number, long style, wxWindowID id,
                                 const wxString& name) override;

 protected:
  // A move of the program's own ends the hold of the first start's position.
  void DoSetSize(int x, int y, int width, int height, int sizeFlags) override;

 private:
  CPositionHold m_positionHold;
  bool CreateToolbars();
  static wxString ToolTipOf(const CCommandEntry& entry);
  void CreatePanes();
  void InstallHandlers();
  void SaveState();
  // The toolbars' placement and which of them show, under "CommandBars".
  void LoadCommandBarsState();
  void SaveCommandBarsState();
  void OnCommand(wxCommandEvent& event);
  void OnCharHook(wxKeyEvent& event);
  // F6 (Shift+F6 back) moves the keyboard round the design view and the shown panes; false
  // when there is nowhere else to go.
  bool CyclePaneFocus(bool forward);
  void OnUpdateCommand(wxUpdateUIEvent& event);
  void OnClose(wxCloseEvent& event);
  void OnIdleEvent(wxIdleEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnFolderChanged(wxThreadEvent& event);
  void OnProjectSize(wxThreadEvent& event);
  void OnPageChosen(wxThreadEvent& event);
  void OnRefreshPanes(wxThreadEvent& event);
  void OnStartupAction(wxThreadEvent& event);
  void OnAutoSaveTimer(wxTimerEvent& event);
  bool IsPlaced() const;
  void OnPlaceTimer(wxTimerEvent& event);
  void TogglePane(int paneId);
  void PlaceStatusPanes();
  void ShowTitle();
  void FillMenus();

  // Before the pane manager, whose construction is the frame's first use of a font.
  SStartupFontsAdopted m_startupFonts;
  wxAuiManager m_aui;
  CCommandRouter m_router;
  Hooks m_hooks;
  CShellPreferences m_prefs;
  CThemeSelection m_theme;
  wxFileHistory* m_pRecentFiles;
  bool m_bMenusFilled = false;
  std::vector<std::function<void()>> m_whenMenusFilled;
  wxString m_strBaseTitle;
  bool m_bTitleModified = false;
  std::map<int, CPaneSlot*> m_slots;
  CProjectSizeMeter* m_pSizeMeter = nullptr;
  wxPanel* m_pCentre = nullptr;
  CPaneSlot* m_pViewSlot = nullptr;
  CPageTabBar* m_pPageTabs = nullptr;
  std::vector<CStatusTextPane*> m_statusPanes;
  CProgressDialog* m_pProgress = nullptr;
  CProjectSizeThread m_sizeThread;
  CFolderWatchThread m_folderWatch;
  std::string m_strBaseFolder;
  float m_fProjectSize = 0;
  int m_nFolderChanges = 0;
  wxTimer m_autoSaveTimer;
  // From the show until the frame is placed (at most a moment): what waits for it.
  wxTimer m_placeTimer;
  wxSize m_shownSize;
  long long m_placeDeadline = 0;
  std::vector<std::function<void()>> m_whenPlaced;
  bool m_bCreated = false;
  // Set from a key press until the next idle time.
  bool m_bInKeyPress = false;
  bool m_bClosing = false;
  bool m_bRefreshingPanes = false;
  // The page and mode of each pane refresh queued and not yet run.
  std::vector<std::pair<void*, int>> m_queuedRefreshes;
};

// The widths of the status bar's fields: the message, then the four text panes, each wide
// enough for the longest text it shows in the bar's font.
std::array<int, 5> StatusPaneWidths(const wxWindow& statusBar);

// The one main frame, set by its constructor and cleared by its destructor.
extern CMainFrame* g_pMainFrame;
