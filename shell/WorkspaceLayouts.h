#pragma once
// Workspace layouts: named arrangements of the frame's docking panes. Custom layouts are wxAUI
// perspectives kept in the profile below "DockingPaneLayouts" (one key per layout, its text in
// the value "Perspective"); the built-in ones are files of Data/Layouts. A layout places the
// docking panes only: the toolbars and the design view stay as they are.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <wx/dialog.h>

class CMainFrame;
class wxAuiManager;
class wxChoice;
class wxMenuBar;
class wxTextCtrl;

struct CWorkspaceLayoutEntry {
  std::string name;
  int commandId;
};

class CWorkspaceLayoutList {
 public:
  static constexpr int kFirstCommandId = 20000;
  static constexpr const char* kNormalLayout = "NormalLayout";

  // aui: the manager whose panes the layouts arrange (may be null: nothing to save or load).
  explicit CWorkspaceLayoutList(wxAuiManager* aui = nullptr);
  virtual ~CWorkspaceLayoutList() = default;

  void Reload();
  int GetCount() const { return int(m_entries.size()); }
  const std::vector<CWorkspaceLayoutEntry>& Entries() const { return m_entries; }
  const CWorkspaceLayoutEntry* FindByName(const std::string& name) const;
  [[nodiscard]] bool SaveLayout(const std::string& name);
  [[nodiscard]] bool LoadLayout(const std::string& name);
  [[nodiscard]] bool LoadLayoutById(int commandId);
  // The removed entry's command id, or -1.
  int RemoveLayout(const std::string& name);
  // Loads a built-in layout file whose section has that name; false leaves the panes alone.
  [[nodiscard]] bool LoadLayoutFile(const std::string& path, const std::string& section);

  static std::string GetLayoutsKeyPath();
  static std::string GetLayoutsFolder();

 private:
  std::vector<CWorkspaceLayoutEntry> m_entries;
  wxAuiManager* m_pAui;
};

// The docking panes' part of a perspective text (the toolbars' and the centre pane's parts
// left out); none unless the AUI manager reads the text without complaint: the version word,
// pane descriptions of known fields with numbers where numbers belong, docking panes at one
// of the four sides, and dock sizes.
std::optional<std::string> DockingPerspectiveOf(const std::string& text);
bool IsPerspectiveText(const std::string& text);
// Gives the docking panes the places of the perspective, keeping every toolbar and the centre
// pane as they are; false, changing nothing, for a text that is not a perspective.
bool ApplyDockingPerspective(wxAuiManager& aui, const std::string& text);

class CSaveLayoutDlg : public wxDialog {
 public:
  CSaveLayoutDlg(wxWindow* parent, const CWorkspaceLayoutList* list);
  // The checks of OK; true when the dialog may end.
  bool Validate() override;
  std::string m_strName;
  bool m_bOverwrite = false;
  wxTextCtrl* GetNameBox() const { return m_pName; }

 private:
  const CWorkspaceLayoutList* m_pList;
  wxTextCtrl* m_pName;
};

class CRemoveLayoutDlg : public wxDialog {
 public:
  CRemoveLayoutDlg(wxWindow* parent, const CWorkspaceLayoutList& list);
  bool Validate() override;
  std::string m_strName;
  wxChoice* GetNameBox() const { return m_pNames; }

 private:
  wxChoice* m_pNames;
};

// The frame's layout list, made when the layout commands are installed.
CWorkspaceLayoutList* GetWorkspaceLayouts(CMainFrame& frame);
// Fills the View menu's layouts pop-up: the built-in layouts, the custom ones, save, remove.
void BuildLayoutsPopup(wxMenuBar* bar, const CWorkspaceLayoutList& list);
// Dialog runners the layout commands use; tests replace them (wxID_OK or wxID_CANCEL).
struct SLayoutDialogs {
  std::function<int(CSaveLayoutDlg&)> runSave;
  std::function<int(CRemoveLayoutDlg&)> runRemove;
};
SLayoutDialogs& LayoutDialogs();
void InstallWorkspaceLayouts(CMainFrame& frame);
