#pragma once
// The actions report: a reference of every action of the library written to a file as a
// name list, plain text or HTML, then opened with the program the desktop associates with the
// file's extension.
#include <functional>
#include <string>

#include <wx/dialog.h>

class CActionLibrary;
class wxRadioButton;
class wxTextCtrl;

enum ActionsReportFormat { kReportNameList = 0, kReportText = 1, kReportHtml = 2 };

// Writes the report (through a temporary file, so a failed write keeps the old report) and
// opens it. False with the message "Failed: Report is empty." or "Failed: Could not open
// output file.".
bool GenerateActionsReport(const CActionLibrary& library, int format, const std::string& path,
                           std::string& error,
                           const std::function<void(const std::string&)>& open = {});

class CActionsReportDlg : public wxDialog {
 public:
  CActionsReportDlg(wxWindow* parent, const CActionLibrary& library);

  // Generate: the dialog stays open afterwards.
  void OnGenerate();

  std::string OutputPath;
  int ReportFormat = kReportNameList;
  // Opens the written file; the desktop by default, replaced by tests.
  std::function<void(const std::string&)> Open;

 private:
  void TransferFromWindow();

  const CActionLibrary& m_library;
  wxRadioButton* m_format[3] = {};
  wxTextCtrl* m_path = nullptr;
};

// Command 33140 on the document's library; nothing without one.
void RunActionsReportDlg(wxWindow* parent, const CActionLibrary* library);
