#pragma once
// A shell list under a folder box and an "Up Folder" button: the System tab of the Select
// File dialog (CSelFileShellPane) and the frame's System Browser pane (CShellBrowsePane). The
// box shows the list's folder with the folders above it and takes the author to any of them.
#include <string>
#include <vector>

#include <wx/panel.h>

#include "resources/ShellListSubclasses.h"

class wxBitmapButton;
class wxBitmapComboBox;
class wxCommandEvent;

// One line of the folder box: the folder it goes to (empty: the Computer root), its text and
// how deep it is indented.
struct SShellComboEntry {
  std::string path;
  std::string label;
  int indent = 0;
};
// The lines for a folder: the Computer root, Home, then the folders from the top down to the
// one shown (below Home when the folder is inside it, else from "/"). The last line that is
// the folder itself is the one selected.
std::vector<SShellComboEntry> ShellComboEntries(const std::string& folder,
                                                const std::string& home);

// The folder box. Picking a line sends wxEVT_COMBOBOX; GetPickedFolder then names its folder.
class CShellFolderCombo : public wxPanel {
 public:
  CShellFolderCombo(wxWindow* parent, wxWindowID id);
  void ShowFolder(const std::string& folder);
  const std::string& GetShownFolder() const { return m_strFolder; }
  std::string GetPickedFolder() const;
  wxBitmapComboBox* GetBox() const { return m_pBox; }
  // Picks a line as the author does (tests).
  void PickLine(int line);
  const std::vector<SShellComboEntry>& Entries() const { return m_entries; }

 private:
  void OnPicked(wxCommandEvent& event);
  wxBitmapComboBox* m_pBox = nullptr;
  std::vector<SShellComboEntry> m_entries;
  std::string m_strFolder;
};

class CShellPaneBase : public wxPanel {
 public:
  enum { kComboId = 7767, kUpFolderId = 129, kListId = 101 };
  CShellListCtrl* GetList() const { return m_pList; }
  CShellFolderCombo* GetCombo() const { return m_pCombo; }
  // The "Up Folder" button: the list moves up unless it is at its start folder.
  void UpFolder();

 protected:
  CShellPaneBase(wxWindow* parent, wxWindowID id, const wxString& name);
  // Lays the pane out around a list made with this pane as its parent and id kListId.
  void Build(CShellListCtrl* list);

 private:
  void OnListFolder(wxCommandEvent& event);
  void OnComboPicked(wxCommandEvent& event);

  CShellListCtrl* m_pList = nullptr;
  CShellFolderCombo* m_pCombo = nullptr;
  wxBitmapButton* m_pUp = nullptr;
};

// The Select File dialog's System tab.
class CSelFileShellPane : public CShellPaneBase {
 public:
  CSelFileShellPane(wxWindow* parent, wxWindowID id);
  CSelFileShellListCtrl* GetSelFileList() const { return m_pSelList; }

 private:
  CSelFileShellListCtrl* m_pSelList = nullptr;
};

// The frame's System Browser: starts at the Computer root on every start of the designer.
class CShellBrowsePane : public CShellPaneBase {
 public:
  CShellBrowsePane(wxWindow* parent, wxWindowID id);
  CResShellListCtrl* GetResList() const { return m_pResList; }

 private:
  CResShellListCtrl* m_pResList = nullptr;
};
