#pragma once
// The File Layout window's shell controls: a file list and a folders-only tree, both read on
// the window's thread (no fill or watch threads; they refresh after their own commands and on
// F5). Protected paths (the project's resource folders) keep their names and places: no
// rename, delete or cut, in the list and the tree alike.
#include <functional>
#include <string>
#include <vector>

#include <wx/listctrl.h>
#include <wx/treectrl.h>

#include "resources/ShellListModel.h"

class CQXXTShellTreeCtrl;
class wxMenu;

// Commands of the list's menus.
enum : int {
  kLayoutCmdRefresh = 3150,
  kLayoutCmdPaste = 3158,
  kLayoutCmdCreateFolder = 3162,
  kLayoutCmdOpen = 3170,
  kLayoutCmdCopy = 3171,
  kLayoutCmdDelete = 3172,
  kLayoutCmdRename = 3173,
};

class CLayoutShellListCtrl : public wxListCtrl {
 public:
  CLayoutShellListCtrl(wxWindow* parent, wxWindowID id);
  ~CLayoutShellListCtrl() override;

  std::vector<std::string> m_protectedPaths;
  // Where dropped files go instead of a plain copy (the project side brings files in through
  // its resource manager); false when nothing was taken.
  std::function<bool(const std::vector<std::string>& paths, const std::string& destination)>
      dropHandler;

  void SetFolder(const std::string& folder);
  const std::string& GetFolderPath() const { return m_strFolder; }
  // Lists the folder again, then the associated tree's selected item.
  void Refresh();
  // The window's own repaint, unchanged; without a default for its first argument, so that
  // Refresh() always means the listing's.
  void Refresh(bool eraseBackground, const wxRect* rect = nullptr) override {
    wxListCtrl::Refresh(eraseBackground, rect);
  }
  void SetTree(CQXXTShellTreeCtrl* tree) { m_pTree = tree; }
  void GetSelectedPaths(std::vector<std::string>* paths) const;
  const CShellListModel& Model() const { return m_model; }
  void SelectRow(int row, bool only = true);

  // Copies (or moves) files into the drop destination: the highlighted folder row, else the
  // folder shown. False when that is missing or nothing was copied.
  bool DropFiles(const std::vector<std::string>& paths, bool move);
  // The highlighted row of a drag in progress (-1 none).
  void SetDropRow(int row);
  int GetDropRow() const { return m_nDropRow; }
  // "New Folder", "New Folder (2)"... then its rename.
  bool CreateNewFolder();
  // Trashes the selected rows unless one is protected; true when something went.
  bool DeleteSelection();
  // Starts the rename of a row; false for a protected one.
  bool BeginRename(int row);
  // The rename as the edit box ends it; false when refused.
  bool Rename(int row, const std::string& text);
  // The item menu over a row (Open, Copy, Delete, Rename; the last two greyed for protected
  // rows), else the background menu (Refresh, Paste, Create Folder). point: rows' client.
  void ShowContextMenu(const wxPoint& point);
  void CopySelection();
  bool Paste();
  // Picks a command from a menu (tests replace it); wxID_NONE for none.
  std::function<int(wxMenu& menu, const wxPoint& point)> trackMenu;

 private:
  wxString OnGetItemText(long item, long column) const override;
  void OnKeyDown(wxKeyEvent& event);
  void OnActivated(wxListEvent& event);
  void OnBeginLabelEdit(wxListEvent& event);
  void OnEndLabelEdit(wxListEvent& event);
  // Ends an open name editor as leaving it does (its name is taken).
  void EndOpenRename();
  void BeginDrag();
  void RunCommand(int id);

  CShellListModel m_model;
  std::string m_strFolder;
  CQXXTShellTreeCtrl* m_pTree = nullptr;
  int m_nDropRow = -1;
  wxPoint m_dragStart = wxDefaultPosition;
};

class CQXXTShellTreeCtrl : public wxTreeCtrl {
 public:
  CQXXTShellTreeCtrl(wxWindow* parent, wxWindowID id);
  ~CQXXTShellTreeCtrl() override;

  std::vector<std::string> m_protectedPaths;
  // Called after every selection change with the selected folder.
  std::function<void(const std::string& path)> selectionCallback;

  // Rebuilds the tree with the folder as its one root item (empty: "/").
  void SetRootPath(const std::string& path);
  const std::string& GetRootPath() const { return m_strRootPath; }
  // Selects the folder's item, opening the folders above it; false when it is not below the
  // root or does not exist.
  bool SelectPath(const std::string& path);
  std::string GetSelectedPath() const;
  std::string PathOf(const wxTreeItemId& item) const;
  bool IsSelectionProtected() const;
  // Lists the selected item's sub-folders again.
  void RefreshSelected();
  // The parent of the selected item; nothing at the root.
  void SelectParent();
  // The rename of the selected item; false when refused (root, protected, bad name).
  bool RenameSelected(const std::string& text);

 private:
  void AddChildren(const wxTreeItemId& item);
  void OnExpanding(wxTreeEvent& event);
  void OnSelChanged(wxTreeEvent& event);
  void OnBeginLabelEdit(wxTreeEvent& event);
  void OnEndLabelEdit(wxTreeEvent& event);
  void OnKeyDown(wxTreeEvent& event);

  std::string m_strRootPath;
};
