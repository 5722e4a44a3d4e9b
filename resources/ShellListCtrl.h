#pragma once
// The designer's file list: one folder (or the Computer root) in a list control with the
// desktop's icons and type names, in the large icon, small icon, list and details views. The
// control keeps virtual rows in every view; the details view is its own report, the others an
// owner-drawn grid over it (resources/ShellGridView.h) that draws only the cells on screen. A
// fill thread reads the folder and hands its records to the window's thread, which alone owns
// the model; a watch thread asks for a refill when the folder changes. The author opens,
// renames, trashes, copies, cuts, pastes and drags files here, and creates folders.
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/timer.h>

#include "foundation/KeyOwner.h"
#include "resources/ShellListModel.h"
#include "resources/ShellListThreads.h"

class wxMenu;
class CShellGridView;

// Sent to the list's parent (processed at once) whenever the list shows another folder: the
// event's string is the folder path, empty for the Computer root.
wxDECLARE_EVENT(KW_EVT_SHELLLIST_FOLDER, wxCommandEvent);

// Commands of the list's own menus.
enum : int {
  kShellCmdMoveHere = 3651,
  kShellCmdCopyHere = 3652,
  kShellCmdCancel = 3653,
  kShellCmdLargeIcons = 3654,
  kShellCmdSmallIcons = 3655,
  kShellCmdList = 3656,
  kShellCmdDetails = 3657,
  kShellCmdPaste = 3658,
  kShellCmdProperties = 3660,
  kShellCmdLineUp = 3661,
  kShellCmdCreateFolder = 3662,
  kShellCmdRefresh = 3650,
  // The item menu, our stand-in for the shell's context menu of an item.
  kShellCmdOpen = 3670,
  kShellCmdCut = 3671,
  kShellCmdCopy = 3672,
  kShellCmdDelete = 3673,
  kShellCmdRename = 3674,
};

class CShellListCtrl : public wxListCtrl, public IKeyOwner {
 public:
  // View styles as the profile stores them.
  enum View { kViewIcons = 0, kViewDetails = 1, kViewSmallIcons = 2, kViewList = 3 };

  CShellListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize);
  ~CShellListCtrl() override;

  // Delete, Backspace, F2 and Ctrl+C, X, V act on the list's files, not on the page.
  bool OwnsKey(int keyCode, int modifiers) const override;

  // Owners put their patterns here before they show a folder (the default lists every file).
  std::vector<std::string> m_patterns{"*"};
  bool m_bParentRow = true;
  bool m_bEnterFolders = true;
  bool m_bOpenFiles = true;

  // A missing folder (or empty path) shows the Computer root.
  void SetFolder(const std::string& path);
  void SetStartFolder(const std::string& path);
  const std::string& GetStartFolder() const { return m_strStartFolder; }
  // Reads the current folder again unless a fill runs.
  void StartFillThread();
  void StartFolderWatch(const std::string& path);
  void StopFolderWatch();
  void SetView(int view);
  int GetViewType() const { return m_nView; }
  void Arrange();
  bool CanGoUp() const;
  void GoUp();
  const std::string& GetFolderPath() const { return m_strFolder; }
  void GetSelectedPaths(std::vector<std::string>* paths) const;
  CShellListRecord* GetFirstSelectedItem() const;
  void DeselectAll();

  // The control's own forms, answered by the grid in the icon and list views.
  wxTextCtrl* EditLabel(long item);
  bool EndEditLabel(bool cancel);
  wxTextCtrl* GetEditControl() const;
  bool EnsureVisible(long item);
  // Client coordinates of this control.
  bool GetItemRect(long item, wxRect& rect, int code = wxLIST_RECT_BOUNDS) const;
  // The row at a client point of this control, -1 for none.
  int RowAtPoint(const wxPoint& point) const;
  void SetFocus() override;
  // The icon and list views' window; null in the details view.
  CShellGridView* GridView() const;

  // True while a fill runs or its batches wait to be taken.
  bool IsFilling() const { return m_bFilling; }
  const CShellListModel& Model() const { return m_model; }
  int FirstSelectedRow() const;
  void SelectRow(int row, bool only = true);
  // Runs once the running (or next) fill has finished; at once when none runs.
  void AfterFill(std::function<void()> action);
  int FillCount() const { return m_nFills; }

  // User operations.
  void Activate();
  virtual bool DropFiles(const std::vector<std::string>& paths, bool move);
  bool Paste();
  void CopySelectionToClipboard(bool cut);
  void DeleteSelection();
  void InvokeVerb(const std::string& verb);
  void CreateNewFolder();
  void BeginDrag(bool rightButton);
  void TypeAheadKey(char c);
  // The menus at a point in client coordinates, as the right button brings them up.
  void ShowContextMenu(const wxPoint& point);

  // Picks a command from a menu at a client point (tests replace it); wxID_NONE for none.
  std::function<int(wxMenu& menu, const wxPoint& point)> trackMenu;
  // Tests replace the clock of the type-ahead search (whole seconds).
  std::function<std::time_t()> clock;

 protected:
  // Asked before a row is activated; false keeps the list from entering or opening it.
  virtual bool AllowOpen(CShellListRecord* item) { return true; }
  // At the end of every fill, with the folder shown ("Computer" for the root).
  virtual void OnFolderChanged(const std::string& folder);
  // After clicks, key releases and activation, with the first selected row's record.
  virtual void OnSelectionChanged(CShellListRecord* item) {}

  CShellTypeAhead m_typeAhead;

 private:
  class CDropTarget;
  friend class CShellGridView;

  wxString OnGetItemText(long item, long column) const override;
  int OnGetItemImage(long item) const override;
  int IconFor(const CShellListRecord* record) const;
  void ShowFolder(const std::string& path);
  void TakeBatch(unsigned generation, CShellListFillThread::Batch batch, bool last);
  void FinishFill();
  // Rows before firstChanged kept their places.
  void SyncRows(int firstChanged = 0);
  std::vector<int> SelectedRows() const;
  void RemoveRows(const std::vector<int>& rows);
  [[nodiscard]] bool CopyOrMove(const std::string& source, const std::string& destination,
                                bool move, bool* cancelled);
  int Track(wxMenu& menu, const wxPoint& point);
  void OnCommand(int id);

  void OnKeyDown(wxKeyEvent& event);
  void OnKeyUp(wxKeyEvent& event);
  void OnChar(wxKeyEvent& event);
  void OnActivated(wxListEvent& event);
  void OnColumnClick(wxListEvent& event);
  void OnBeginLabelEdit(wxListEvent& event);
  void OnEndLabelEdit(wxListEvent& event);
  void OnBeginDrag(wxListEvent& event);
  void OnFolderWatchChange(wxThreadEvent& event);
  void OnSize(wxSizeEvent& event);

  CShellListModel m_model;
  std::string m_strFolder;  // empty: the Computer root
  std::string m_strStartFolder;
  int m_nView = kViewList;
  bool m_bFilling = false;
  bool m_bRefillAfter = false;  // the folder changed while a fill ran
  unsigned m_nGeneration = 0;
  int m_nFills = 0;
  std::vector<std::function<void()>> m_afterFill;
  CShellListFillThread m_fillThread;
  CShellListWatchThread m_watchThread;
  wxImageList m_smallImages{16, 16, true};
  wxImageList m_largeImages{32, 32, true};
  mutable std::map<std::string, int> m_iconIndex;
  int m_nParentIcon = -1;
  CShellGridView* m_pGrid = nullptr;  // a child window; shown outside the details view
};
