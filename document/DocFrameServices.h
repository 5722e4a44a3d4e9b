#pragma once
// What the project document needs of the main frame, the design view and the application
// object. The shell installs its implementation with CDesignDoc::SetFrameServices; until then,
// and in headless tests, the defaults answer as a program without a main window: nothing is
// refreshed or drawn.
#include <cstdint>
#include <string>

class CKivraMenuPage;

class CDocFrameServices {
 public:
  virtual ~CDocFrameServices() = default;

  // Whether the main frame window exists.
  virtual bool HasMainFrame() { return false; }
  // The application's deferred-open flag: set while a project named on the command line waits
  // for the main window to be shown.
  virtual bool IsDeferredOpen() { return false; }

  // The status bar's first pane; ShowIdlePrompt puts the framework's idle text back.
  virtual void SetStatusText(const std::string& text) {}
  virtual void ShowIdlePrompt() {}

  // Page tab bar: rebuild from the document, select a tab, show or hide the bar for the open
  // project (the author's preference ShowPageTabs stays as it is).
  virtual void RebuildPageTabs() {}
  virtual void SelectPageTab(int index) {}
  virtual void ShowPageTabsForProject(bool show) {}
  // CMainFrame::UpdateProjectExplorer in mode 0 to 4.
  virtual void UpdateProjectExplorer(int mode) {}
  virtual void RefreshObjectBrowser() {}
  virtual void RefreshPageSelector() {}
  // Invalidates the main window (and with it the design view).
  virtual void InvalidateMainWindow(bool erase) {}
  virtual void FocusMainWindow() {}

  // After a successful open: the recent-file list, the project browser's reset, the
  // project-size and folder-watch threads on the resource base folder, the design view's full
  // redraw and reset (message 0x41A), the autosave timer.
  virtual void AddToRecentFileList(const std::string& path) {}
  virtual void ResetProjectBrowser() {}
  virtual void StartProjectThreads(const std::string& baseFolder) {}
  virtual void ResetDesignView() {}
  virtual void SetAutoSaveTimer(int minutes) {}
  // Around bulk file work (archive unpacking, version 5.0 conversion).
  virtual void StopWorkerThreads() {}
  virtual void RestartWorkerThreads() {}

  // The missing-controls check at start-up; true when the user ticked "do not show again".
  virtual bool ShowMissingControlsDialog() { return false; }

  // The design view: XOR drag line (one pixel across the client area at the page origin plus
  // the position), the invalidation of such a line, and of a page rectangle.
  virtual void InvertViewLine(int32_t position, bool xAxis) {}
  virtual void InvalidateViewLine(int32_t position, bool xAxis) {}
  virtual void InvalidateView(bool erase) {}
  // Height of the project's menu-bar strip as the design view draws it above the page.
  virtual int GetMenuStripHeight() { return 0; }
  virtual void InvalidatePageRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {}
  // The view's selection counters and the frame's pane refresh after a selection change.
  virtual void OnObjectSelected(bool unlocked) {}
  virtual void ResetSelectionCounters() {}
  virtual void PostSelectionChanged(CKivraMenuPage* page, int mode) {}
};
