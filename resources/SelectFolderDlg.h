#pragma once
// Picks a folder inside the current project's root folder ("CD_Root") and returns it relative
// to that root, its names joined by "\\" (Kivra\Images), or "_SourceFolder" for the root itself:
// the name under which scripts refer to the built project's root folder.
#include <wx/dialog.h>

#include <string>
#include <vector>

class wxTreeCtrl;
class wxTreeItemId;

// The folders below a root, each level sorted by name (byte-wise); files are left out.
struct CFolderTreeNode {
  std::string name;
  std::vector<CFolderTreeNode> children;
};
CFolderTreeNode BuildFolderTree(const std::string& rootFolder);

// The result for a chosen item given by its names from below the root down: "a\\b", or
// "_SourceFolder" when no name is left (the root was chosen).
std::string SelectedFolderResult(const std::vector<std::string>& namesBelowRoot);

class CSelectFolderDlg : public wxDialog {
 public:
  enum { IDD = 360, IDC_TREE = 1584 };

  // rootFolder: the project's root folder; empty takes the open project's.
  explicit CSelectFolderDlg(wxWindow* parent, const std::string& rootFolder = {});

  const std::string& GetSelectedFolder() const { return m_strSelectedFolder; }
  wxTreeCtrl* GetTree() const { return m_pTree; }
  // The OK step; true when the dialog may close. Public for tests.
  bool Accept();

 private:
  void FillTree();
  void AddChildren(const wxTreeItemId& parent, const CFolderTreeNode& node);

  wxTreeCtrl* m_pTree = nullptr;
  std::string m_strSelectedFolder;
  std::string m_strBasePath;
};
