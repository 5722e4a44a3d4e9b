/*
 * Turns the action library into a report file and passes its path to an opener. The dialog only
 * collects the choices: OnGenerate copies the controls into OutputPath and ReportFormat, then
 * GenerateActionsReport picks the text, writes it and opens it. The dialog keeps a reference to
 * the library, not a copy, so the library must outlive it; RunActionsReportDlg ensures this by
 * running it modally.
 */
#include "scripting/ActionsReportDlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "foundation/ResizePropSheet.h"
#include "foundation/ShellHelpers.h"
#include "foundation/TextFile.h"
#include "platform/framework/Prompt.h"
#include "platform/shell/Shell.h"
#include "scripting/ActionLibrary.h"

namespace {

std::string DefaultOutputPath() {
  const std::string temp = platform::shell::SpecialFolder(platform::shell::Folder::Temp);
  return (temp.empty() ? std::string("/tmp") : temp) + "/Actions.txt";
}

void OpenWithDesktop(const std::string& path) {
  CShellDocumentOpener().Open(path, "report", wxTheApp ? wxTheApp->GetTopWindow() : nullptr, true);
}

}  // namespace

bool GenerateActionsReport(const CActionLibrary& library, int format, const std::string& path,
                           std::string& error,
                           const std::function<void(const std::string&)>& open) {
  // Any format value other than kReportHtml and kReportText falls through to the name list.
  const std::string text = format == kReportHtml   ? library.GetHtmlReport()
                           : format == kReportText ? library.GetTextReport()
                                                   : library.GetActionNameList();
  if (text.empty()) {
    error = "Failed: Report is empty.";
    return false;
  }
  // The path test comes first, so a blank path is refused before any write. The opener is reached
  // only after a write that returned 0, so it is not handed a path whose write failed.
  if (path.empty() || WriteTextFile(path, text) != 0) {
    error = "Failed: Could not open output file.";
    return false;
  }
  (open ? open : OpenWithDesktop)(path);
  return true;
}

CActionsReportDlg::CActionsReportDlg(wxWindow* parent, const CActionLibrary& library)
    : wxDialog(parent, wxID_ANY, "Actions Report"),
      OutputPath(DefaultOutputPath()),
      Open(OpenWithDesktop),
      m_library(library) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* formats = new wxStaticBoxSizer(wxVERTICAL, this, "Report");
  const char* const labels[] = {"Action &names", "&Plain text reference", "&HTML reference"};
  for (int i = 0; i < 3; ++i) {
    // The ids come out as 1527, 1528 and 1530, because 1529 belongs to the path field. wxRB_GROUP
    // on the first button alone puts all three in one exclusive group.
    m_format[i] = new wxRadioButton(formats->GetStaticBox(), 1527 + (i == 2 ? 3 : i), labels[i],
                                    wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
    formats->Add(m_format[i], 0, wxALL, 4);
  }
  top->Add(formats, 0, wxEXPAND | wxALL, 8);
  top->Add(new wxStaticText(this, wxID_ANY, "&Output file:"), 0, wxLEFT | wxRIGHT, 8);
  m_path = new wxTextCtrl(this, 1529, wxString::FromUTF8(OutputPath), wxDefaultPosition,
                          wxSize(360, -1));
  top->Add(m_path, 0, wxEXPAND | wxALL, 8);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* generate = new wxButton(this, 1526, "&Generate");
  buttons->Add(generate, 0, wxRIGHT, 8);
  buttons->Add(new wxButton(this, wxID_OK, "Close"));
  top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
  SetSizerAndFit(top);
  m_format[0]->SetValue(true);
  generate->SetDefault();
  generate->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnGenerate(); });
  // Close carries wxID_OK and there is no Cancel button, so Escape has to be tied to it
  // explicitly.
  SetEscapeId(wxID_OK);
  CentreOnOwner(*this);
}

void CActionsReportDlg::TransferFromWindow() {
  OutputPath = m_path->GetValue().ToStdString(wxConvUTF8);
  ReportFormat = m_format[2]->GetValue() ? kReportHtml : m_format[1]->GetValue() ? kReportText
                                                                                 : kReportNameList;
}

void CActionsReportDlg::OnGenerate() {
  TransferFromWindow();
  std::string error;
  // Success shows no message. An empty Open falls back to the desktop opener inside
  // GenerateActionsReport.
  if (!GenerateActionsReport(m_library, ReportFormat, OutputPath, error, Open))
    platform::ShowMessageBox(error, platform::MessageButtons::Ok, platform::MessageIcon::None,
                             {}, this);
}

void RunActionsReportDlg(wxWindow* parent, const CActionLibrary* library) {
  if (!library) return;
  CActionsReportDlg dlg(parent, *library);
  dlg.ShowModal();
}
