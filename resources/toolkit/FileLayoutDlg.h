#pragma once
// The File Layout window: the computer above, the project below, each a folder tree beside a
// file list. Files come into the project only through the project's resource manager (the
// "Add files to project" button and drops on the project list); the project's resource
// folders are protected in both halves. Sizes and folders are kept for the next opening.
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/panel.h>

class CLayoutShellListCtrl;
class CProjectResourceManager;
class CQXXTShellTreeCtrl;
class CShellFolderCombo;
class wxSplitterWindow;

// One half: a header (picture, bold title, buttons) over a tree | list splitter.
class CLayoutPane : public wxPanel {
 public:
  enum { IDC_UP = 1875, IDC_ADD_FILES = 1419, IDC_DELETE = 1421, IDC_NEW_FOLDER = 1876 };
  CLayoutPane(wxWindow* parent, bool project, const std::vector<std::string>& protectedPaths);

  CQXXTShellTreeCtrl* GetTree() const { return m_pTree; }
  CLayoutShellListCtrl* GetList() const { return m_pList; }
  CShellFolderCombo* GetCombo() const { return m_pCombo; }
  wxSplitterWindow* GetSplitter() const { return m_pSplitter; }
  // Roots the project tree at the folder and shows the remembered folder when it is below.
  void SetProjectFolder(const std::string& folder);
  void SaveState();
  const char* ProfileName() const { return m_bProject ? "My Proj" : "My Comp"; }

 private:
  void OnTreeFolder(const std::string& path);

  bool m_bProject;
  CQXXTShellTreeCtrl* m_pTree = nullptr;
  CLayoutShellListCtrl* m_pList = nullptr;
  CShellFolderCombo* m_pCombo = nullptr;
  wxSplitterWindow* m_pSplitter = nullptr;
  bool m_bIgnoreTreeSelection = false;
};

class CFileLayoutDlg : public wxDialog {
 public:
  enum { IDD = 409, IDC_HELP_BUTTON = 1051 };
  // project: the project's manager; its base folder is the lower half's root.
  CFileLayoutDlg(wxWindow* parent, CProjectResourceManager& project);
  ~CFileLayoutDlg() override;

  CLayoutPane* GetComputerPane() const { return m_pComputer; }
  CLayoutPane* GetProjectPane() const { return m_pProject; }
  // The upper list's selected files into the project list's folder, never moved.
  void AddFilesToProject();
  // Brings files into the project through its manager; folders are left out. True when one
  // came in.
  bool BringIntoProject(const std::vector<std::string>& paths);

 private:
  void SaveState();

  CProjectResourceManager& m_project;
  wxSplitterWindow* m_pSplitter = nullptr;
  CLayoutPane* m_pComputer = nullptr;
  CLayoutPane* m_pProject = nullptr;
  bool m_bSaved = false;
};
