#pragma once
// Collects what a project template says about itself when the open project is exported as a
// template (".kwt"): its name in the New Project dialog, a screenshot for the thumbnail, author,
// categories (separated by commas), contact, copyright, web site and description.
#include <wx/dialog.h>

#include <string>
#include <vector>

class wxTextCtrl;
struct STemplateInfo;
struct CProjectTemplateInfo;

// The categories text split at commas, each piece trimmed of blanks, empty pieces dropped.
std::vector<std::string> SplitTemplateCategories(const std::string& text);
// The descriptor fields of an export: the dialog's values, categories split, in no category
// but those named (InAllCategories 0).
CProjectTemplateInfo TemplateDescriptorFrom(const STemplateInfo& values);

class CTemplateInfoDlg : public wxDialog {
 public:
  enum {
    IDD = 1295,
    IDC_NAME = 1472,
    IDC_SCREENSHOT = 1473,
    IDC_AUTHOR = 1477,
    IDC_CATEGORIES = 1479,
    IDC_CONTACT = 1481,
    IDC_WEB = 1485,
    IDC_COPYRIGHT = 1487,
    IDC_DESCRIPTION = 1535,
    IDC_BROWSE = 1466,
    IDC_HELP_BUTTON = 1051
  };
  enum Field {
    kName,
    kScreenshot,
    kAuthor,
    kCategories,
    kContact,
    kCopyright,
    kWeb,
    kDescription,
    kFieldCount
  };

  explicit CTemplateInfoDlg(wxWindow* parent);

  // The eight fields, set before ShowModal and read after OK.
  std::string m_fields[kFieldCount];
  void SetFrom(const STemplateInfo& info);
  void CopyTo(STemplateInfo& info) const;

  int ShowModal() override;
  // The OK step; true when the dialog may end. Public for tests.
  bool Accept();
  wxTextCtrl* GetEdit(Field field) const { return m_edits[field]; }

 private:
  void TakeEdits();
  void ShowFields();
  void Browse();

  wxTextCtrl* m_edits[kFieldCount] = {};
};
