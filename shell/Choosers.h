#pragma once
// Two small choosers: the name of a page, of an object of the current page or of a menu-bar
// item (for a script or a text box), and an installed action plug-in the project does not use
// yet. The rows are built by plain functions so that their rules are tested without a display.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <wx/dialog.h>

class CActionPlugin;
class CDesignDoc;
class wxListBox;
class wxListCtrl;
class wxTextCtrl;

struct SReferenceRow {
  std::string text;
  int image = -1;  // -1: none
};
// Mode 0 pages, 1 objects of the current page (back to front, known kinds only), 2 menu-bar
// items depth first as "%s%s (%d)" with one "-" per level, separators left out.
std::vector<SReferenceRow> BuildReferenceRows(const CDesignDoc& doc, int mode);
// The object chooser's picture of a kind; -1 for kinds it leaves out.
int ReferenceImageOfKind(int32_t kind);

class CSelectReferenceDlg : public wxDialog {
 public:
  enum : int { IDD = 359, IDC_LIST = 1585 };
  CSelectReferenceDlg(wxWindow* parent, const CDesignDoc& doc, int mode);

  int m_nMode;
  std::string m_strChosen;
  wxListCtrl* GetList() const { return m_pList; }

 private:
  void OnOk(wxCommandEvent& event);
  void FitColumn();
  wxListCtrl* m_pList = nullptr;
};

// The installed action plug-ins whose relative path the project does not list yet (or, given
// a list of used paths, that list does not hold), in the list's order.
std::vector<const CActionPlugin*> UnusedActionPlugins(
    const CDesignDoc& doc, const std::vector<std::string>* used = nullptr);

class CSelectPluginDlg : public wxDialog {
 public:
  enum : int { IDD = 367, IDC_LIST = 1612, IDC_INFO = 1614, IDC_PLUGIN_HELP = 1615 };
  // What the action library tells of a plug-in; until it is installed, the file's name and no
  // information.
  struct Describer {
    std::function<std::string(const CActionPlugin&)> name;
    std::function<std::string(const CActionPlugin&)> authorInfo;
    std::function<void(const CActionPlugin&)> showHelp;
  };
  static Describer& Describe();

  CSelectPluginDlg(wxWindow* parent, const CDesignDoc& doc,
                   const std::vector<std::string>* used = nullptr);
  const CActionPlugin* m_pChosen = nullptr;
  wxListBox* GetList() const { return m_pList; }

 private:
  void UpdateInfo();
  void OnOk(wxCommandEvent& event);
  wxListBox* m_pList = nullptr;
  wxTextCtrl* m_pInfo = nullptr;
};
