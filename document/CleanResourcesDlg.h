#pragma once
// The two dialogs of unused-resource cleaning: the choice of resource folders to scan, and the
// confirmation list of the files found, in which the author unticks files to keep.
#include <wx/dialog.h>

#include <string>
#include <vector>

#include "document/DesignDoc.h"

class wxCheckBox;
class wxCheckListBox;

class CCleanResourcesDlg : public wxDialog {
 public:
  enum : int {
    IDD = 206,
    IDC_AUDIO = 1761,
    IDC_BUTTONS = 1192,
    IDC_DOCS = 1194,
    IDC_FLASH = 1196,
    IDC_ICONS = 1762,
    IDC_IMAGES = 1197,
    IDC_PLUGINS = 1763,
    IDC_SCRIPTS = 1764,
    IDC_VIDEOS = 1198,
    IDC_CONFIRM = 1199,
    IDC_HELP_BUTTON = 1051,
  };

  explicit CCleanResourcesDlg(wxWindow* parent);

  // The boxes' states when OK was pressed; the defaults before (every folder but Docs, and
  // confirmation on).
  SCleanResourcesOptions& GetOptions(SCleanResourcesOptions& options) const;
  wxCheckBox* GetCheck(int id) const;

 private:
  void OnOk(wxCommandEvent& event);
  void OnHelp(wxCommandEvent& event);

  SCleanResourcesOptions m_options;
};

class CConfirmDeleteFilesDlg : public wxDialog {
 public:
  enum : int { IDD = 207, IDC_FILE_LIST = 1200 };

  // Lists the names in order, each ticked.
  CConfirmDeleteFilesDlg(wxWindow* parent, const std::vector<std::string>& names);

  // After OK: the names still ticked, the last first; empty before.
  const std::vector<std::string>& GetCheckedNames() const { return m_checked; }
  wxCheckListBox* GetList() const { return m_list; }

 private:
  void OnOk(wxCommandEvent& event);

  wxCheckListBox* m_list = nullptr;
  std::vector<std::string> m_checked;
};
