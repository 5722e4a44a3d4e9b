#pragma once
// Small shell dialogs and pages: the two Document Properties pages, the export file dialog
// with its clean-resources box, and the Add/Edit Guideline dialog of the rulers' menu.
#include <cstdint>
#include <ctime>
#include <string>

#include <wx/dialog.h>
#include <wx/panel.h>

class CDesignDoc;
class wxCheckBox;
class wxSpinCtrl;
class wxTextCtrl;

// The General page: the project file (read only) and the document information.
class CFilePropGeneral : public wxPanel {
 public:
  enum : int {
    IDD = 106,
    IDC_EMAIL = 1233,
    IDC_TITLE = 1235,
    IDC_AUTHOR = 1236,
    IDC_COMPANY = 1237,
    IDC_FILE = 1238,
    IDC_COPYRIGHT = 1239,
    IDC_URL = 1499,
    IDC_COMMENTS = 1501,
  };
  explicit CFilePropGeneral(wxWindow* parent);
  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;

  std::string m_strAuthor, m_strComments, m_strCompany, m_strCopyright, m_strFileName, m_strTitle,
      m_strURL, m_strEmail;

 private:
  wxTextCtrl* Box(int id) const;
};

// The Statistics page: texts only.
class CFilePropStats : public wxPanel {
 public:
  enum : int {
    IDD = 1325,
    IDC_SIZE = 1481,
    IDC_CREATED = 1483,
    IDC_MODIFIED = 1485,
    IDC_ACCESSED = 1487,
    IDC_VERSION_CREATED = 1490,
    IDC_VERSION_SAVED = 1491,
    IDC_PAGES = 1493,
    IDC_OBJECTS = 1495,
  };
  explicit CFilePropStats(wxWindow* parent);
  bool TransferDataToWindow() override;

  std::string m_strLastAccess, m_strCreation, m_strVersionCreated, m_strFileSize,
      m_strLastSavedVersion, m_strLastModification, m_strObjects, m_strPages;
};

// Fills the Statistics page's texts from the project and its file; the file's lines stay
// empty when its status cannot be read.
void FillFileStats(const CDesignDoc& doc, CFilePropStats& page);
// A file time as the page shows it: "Monday, March 02, 2026 - 01:05:09 PM".
std::string FormatFileTime(std::time_t time);

// The export file dialog: a save dialog with the "clean unused resources" box below it.
class CExportProjectFileDlg {
 public:
  CExportProjectFileDlg(wxWindow* parent, const std::string& folder, const std::string& name,
                        int filterIndex);
  int DoModal();  // wxID_OK or wxID_CANCEL
  std::string GetPathName() const { return m_strPath; }
  int GetFilterIndex() const { return m_nFilterIndex; }

  int m_bCleanResources = 1;

 private:
  wxWindow* m_pParent;
  std::string m_strFolder, m_strName, m_strPath;
  int m_nFilterIndex;
};

// Add Guideline (add mode) or Guideline Properties.
class CGuidelineDlg : public wxDialog {
 public:
  enum : int { IDD = 1455, IDC_POSITION = 1860, IDC_PROJECT = 1861, IDC_LOCKED = 1862 };
  static constexpr int32_t kMinPosition = -5000, kMaxPosition = 5000;

  CGuidelineDlg(wxWindow* parent, bool addMode);
  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;

  int32_t m_nPosition = 0;
  int m_bProject = 0;
  int m_bLocked = 0;
  int m_bAddMode = 0;

 private:
  wxSpinCtrl* m_pPosition = nullptr;
  wxCheckBox *m_pProject = nullptr, *m_pLocked = nullptr;
};
