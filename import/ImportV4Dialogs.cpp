/*
 * Holds the windows of the version 4 import: the prompt shown beforehand and the status dialog
 * that runs a conversion while its log fills. The status dialog gets its run object from a
 * factory, which lets the version 3 dialog reuse it. Its first paint queues the conversion, which
 * then runs on the dialog's own thread with closing blocked. RunImportStatusDialog sets the source
 * path, shows the dialog modally and reads the outcome back from the run.
 */
#include "import/ImportV4Dialogs.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <fstream>

#include "builder/LogEdit.h"
#include "document/DesignDoc.h"
#include "platform/framework/Prompt.h"

namespace {

enum : int { ID_HELP_PROMPT = 1051, ID_LOG = 1550, ID_CONTINUE = 1551, ID_SAVE_LOG = 1552 };

}  // namespace

CImportV4PromptDlg::CImportV4PromptDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Import Project") {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  for (const char* text :
       {"This project was created with an older version of Kivra Workshop.",
        "Most visual elements will be converted, but the actions of its scripts must be "
        "converted by hand (press Help for details).",
        "Do you want to continue?"}) {
    auto* label = new wxStaticText(this, wxID_ANY, text);
    label->Wrap(FromDIP(300));
    sizer->Add(label, 0, wxALL, FromDIP(6));
  }
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* yes = new wxButton(this, wxID_OK, "&Yes");
  yes->SetDefault();
  buttons->Add(yes, 0, wxALL, FromDIP(4));
  buttons->Add(new wxButton(this, wxID_CANCEL, "&No"), 0, wxALL, FromDIP(4));
  buttons->Add(new wxButton(this, ID_HELP_PROMPT, "&Help"), 0, wxALL, FromDIP(4));
  sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, FromDIP(4));
  SetSizerAndFit(sizer);
  SetEscapeId(wxID_CANCEL);
  Bind(wxEVT_PAINT, &CImportV4PromptDlg::OnPaint, this);
  // Help has nothing bound to it yet.
  Bind(
      wxEVT_BUTTON, [](wxCommandEvent&) {}, ID_HELP_PROMPT);
}

// The paint DC must be created even when there is nothing to draw, since it validates the window.
// The title is set at the first paint, so m_strCaption can still be assigned after construction.
void CImportV4PromptDlg::OnPaint(wxPaintEvent& event) {
  wxPaintDC dc(this);
  if (!m_bCaptionApplied) {
    m_bCaptionApplied = 1;
    if (!m_strCaption.empty()) SetTitle(wxString::FromUTF8(m_strCaption));
  }
}

CImportStatusDlg::CImportStatusDlg(wxWindow* parent, const RunFactory& makeRun)
    : wxDialog(parent, wxID_ANY, "Import Status", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
  // The log control has to exist before the factory is called, because the run keeps a reference
  // to it as its log.
  m_pLog = new CLogEdit(this, ID_LOG, wxDefaultPosition, FromDIP(wxSize(520, 260)));
  m_pRun = makeRun(*m_pLog);
  m_pContinue = new wxButton(this, ID_CONTINUE, "&Continue");
  m_pContinue->SetDefault();
  m_pSaveLog = new wxButton(this, ID_SAVE_LOG, "&Save Log...");
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_pLog, 1, wxEXPAND | wxALL, FromDIP(6));
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(m_pSaveLog, 0, wxALL, FromDIP(4));
  buttons->AddStretchSpacer();
  buttons->Add(m_pContinue, 0, wxALL, FromDIP(4));
  sizer->Add(buttons, 0, wxEXPAND | wxALL, FromDIP(2));
  SetSizerAndFit(sizer);
  Bind(wxEVT_PAINT, &CImportStatusDlg::OnPaint, this);
  Bind(wxEVT_BUTTON, &CImportStatusDlg::OnContinue, this, ID_CONTINUE);
  Bind(wxEVT_BUTTON, &CImportStatusDlg::OnSaveLog, this, ID_SAVE_LOG);
  Bind(wxEVT_CLOSE_WINDOW, &CImportStatusDlg::OnClose, this);
}

void CImportStatusDlg::OnPaint(wxPaintEvent& event) {
  wxPaintDC dc(this);
  if (!m_bStartPending) return;
  // Cleared before queuing, so further paints do not start a second conversion.
  m_bStartPending = 0;
  // The conversion starts once the dialog is on the screen.
  CallAfter(&CImportStatusDlg::OnStartConversion);
}

void CImportStatusDlg::OnStartConversion() {
  // OnContinue and OnClose test this flag, so events delivered during the run cannot end the
  // dialog.
  m_bRunning = true;
  m_pContinue->Disable();
  EnableCloseButton(false);
  m_pSaveLog->Hide();
  m_pRun->Run();
  m_pSaveLog->Show();
  m_pContinue->Enable();
  m_pContinue->SetLabel("Finish");
  EnableCloseButton(true);
  // The save button was hidden and is back, so the row has to be arranged again.
  Layout();
  m_bRunning = false;
  m_bFinished = true;
}

void CImportStatusDlg::OnContinue(wxCommandEvent&) {
  if (m_bRunning) return;
  if (IsModal())
    EndModal(wxID_OK);
  else
    Hide();
}

void CImportStatusDlg::OnClose(wxCloseEvent& event) {
  // The run must not be cut off half way.
  if (m_bRunning && event.CanVeto()) {
    event.Veto();
    return;
  }
  if (IsModal())
    EndModal(wxID_CANCEL);
  else
    event.Skip();
}

void CImportStatusDlg::OnSaveLog(wxCommandEvent&) {
  wxBusyCursor wait;
  const std::string text = m_pLog->GetText();
  wxFileDialog dlg(this, "Save Log", wxEmptyString, "*.txt",
                   "Text Files (*.txt)|*.txt|All files (*.*)|*.*",
                   wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  if (dlg.ShowModal() != wxID_OK) return;
  std::string path = dlg.GetPath().utf8_string();
  // Only the part after the last slash is searched: "/home/a.b/log" becomes "/home/a.b/log.txt",
  // while "log.old" stays as it is.
  if (path.find('.', path.find_last_of('/') + 1) == std::string::npos) path += ".txt";
  if (!WriteLogFile(path, text))
    platform::ShowMessageBox("Failed to save file.", platform::MessageButtons::Ok,
                             platform::MessageIcon::Warning, "Write Error");
}

CImportV4StatusDlg::CImportV4StatusDlg(wxWindow* parent)
    : CImportStatusDlg(parent, [](CBuildLogSink& log) {
        return std::make_unique<CImportV4Conversion>(*g_pDesignDoc, log);
      }) {}

bool WriteLogFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(text.data(), std::streamsize(text.size()));
  // Flushing here brings a write error, such as a full disk, into the result; the destructor would
  // swallow it.
  return bool(out.flush());
}

bool RunImportStatusDialog(CImportStatusDlg& dlg, const std::string& sourcePath,
                           std::string& newPath) {
  // Must be set before ShowModal, as the conversion starts from the dialog's first paint.
  dlg.Run().m_strSourcePath = sourcePath;
  dlg.ShowModal();
  // On failure newPath keeps the value the caller gave it.
  if (!dlg.Run().m_bResult) return false;
  newPath = dlg.Run().m_strNewProjectPath;
  return true;
}

bool CProjectConverterV4::Convert(const std::string& sourcePath) {
  // The status dialog's factory dereferences the open document, so without one the dialog must not
  // be built.
  if (!g_pDesignDoc) return false;
  CImportV4StatusDlg dlg(nullptr);
  return RunImportStatusDialog(dlg, sourcePath, m_strNewProjectPath);
}
