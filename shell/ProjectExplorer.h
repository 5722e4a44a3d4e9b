#pragma once
// The Project Explorer pane: the project tree with a "Show Events" box below it. The tree
// builds and draws the items; the pane decides what selecting, opening, renaming, dragging and
// right-clicking them does to the project, and carries the explorer's commands out while one
// of its context menus is open.
#include <functional>
#include <optional>
#include <string>

#include <wx/panel.h>

#include "shell/ProjectExplorerTree.h"

class CDesignDoc;
class CMainFrame;
class wxCheckBox;
class wxMenu;
class wxTextCtrl;

class CKWSProjectExplorerdWnd : public wxPanel {
 public:
  // frame: where the context menus' commands go (may be null).
  CKWSProjectExplorerdWnd(wxWindow* parent, CDesignDoc& doc, CMainFrame* frame);
  ~CKWSProjectExplorerdWnd() override;

  CKWSProjectExplorerTree* GetTree() const { return m_pTree; }
  wxCheckBox* GetShowEventsBox() const { return m_pShowEvents; }

  // The frame's requests (modes 0 to 4).
  void UpdateProjectExplorer(int mode);

  void SyncViewToItem(const wxTreeItemId& item);
  void OnItemActivate(const wxTreeItemId& item);
  void OpenItemProperties(const wxTreeItemId& item);
  void EditEventItem(const wxTreeItemId& item);
  void EditQuickActionItem(const wxTreeItemId& item);
  void OnItemContextMenu(const wxTreeItemId& item, const wxPoint& screen);
  void OnItemDropped(const wxTreeItemId& dragged, const wxTreeItemId& target, int keyFlags);
  void OnItemDroppedOutside(const wxTreeItemId& item, const wxPoint& treePoint);
  bool OnItemLabelEdited(const wxTreeItemId& item, const std::string& text);
  void OnShowEventsClicked();

  // The explorer's commands.
  wxTextCtrl* EditSelectedLabel();
  bool ExpandSelectedBranch(bool expand);
  void ToggleShowEvents();
  void ToggleLockSelectedObject();
  void ToggleHideSelectedObject();
  // Check states for the update handlers; none leaves the command as it is.
  bool IsShowEventsChecked() const;
  std::optional<bool> LockChecked() const;
  // Checked, and enabled.
  std::optional<std::pair<bool, bool>> PinState() const;
  std::optional<bool> HideChecked() const;

  // True while one of the pane's context menus is open: the explorer's commands act then.
  bool IsMenuTracking() const { return m_bMenuTracking; }

  // Shows a context menu at a screen point. With returnCommand the chosen command id is
  // returned instead of sent to the frame (0: none). Tests replace it.
  std::function<int(wxMenu& menu, const wxPoint& screen, bool returnCommand)> trackMenu;
  // The design view's offer of a page jump for a page dropped at a screen point; the view
  // installs it.
  static void SetViewPageJumpHandler(
      std::function<void(const wxPoint& screen, const std::string& pageName)> handler);

 private:
  int TrackMenu(wxMenu& menu, const wxPoint& screen, bool returnCommand);
  void ShowProjectMenu(const wxPoint& screen);
  void ShowEventMenu(const wxTreeItemId& item, const wxPoint& screen);
  CKivraBaseObject* SelectedObject() const;
  void OnSize(wxSizeEvent& event);
  void OnPaint(wxPaintEvent& event);
  void OnCharHook(wxKeyEvent& event);

  CDesignDoc& m_doc;
  CMainFrame* m_pFrame;
  CKWSProjectExplorerTree* m_pTree = nullptr;
  wxCheckBox* m_pShowEvents = nullptr;
  bool m_bMenuTracking = false;
};

// The pane in the frame's Project Explorer slot, or null.
CKWSProjectExplorerdWnd* GetProjectExplorer(CMainFrame& frame);
// Puts the pane into the frame's slot and gives the explorer's commands their handlers.
void InstallProjectExplorer(CMainFrame& frame, CDesignDoc& doc);
