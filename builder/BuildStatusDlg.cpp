/*
 * Keeps the one modeless build log window behind a static pointer, so that the free functions can
 * print to it and switch its buttons without being handed a window. Each of them looks the pointer
 * up afresh and does nothing, or returns 0 or null, when it is empty. Showing a window first drops
 * the former one. Abort only raises a flag in the dialog, which callers read through
 * GetBuildStatusAbortFlag. The destructor saves the placement, clears the pointer if it is still
 * this dialog's, and enables the parent again.
 */
#include "builder/BuildStatusDlg.h"

#include <cstdarg>
#include <fstream>

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include "builder/LogEdit.h"
#include "foundation/Paths.h"
#include "foundation/ResizePropSheet.h"
#include "platform/framework/Prompt.h"
#include "platform/profile/Profile.h"

namespace {
// Returned by reference, so that callers can assign the pointer as well as read it.
CBuildStatusDlg*& Current() {
  static CBuildStatusDlg* dialog = nullptr;
  return dialog;
}
}  // namespace

CBuildStatusDlg::CBuildStatusDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, _("Build Status"), wxDefaultPosition, wxSize(560, 380),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
  m_log = new CLogEdit(this, kIdLog);
  m_log->m_bAllowFocus = true;
  auto* abort = new wxButton(this, kIdAbort, _("Abort"));
  m_cancel = new wxButton(this, wxID_CANCEL, _("Cancel"));
  auto* saveAs = new wxButton(this, kIdSaveAs, _("Save As..."));
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(abort, 0, wxRIGHT, 6);
  buttons->AddStretchSpacer();
  buttons->Add(saveAs, 0, wxRIGHT, 6);
  buttons->Add(m_cancel);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(m_log, 1, wxEXPAND | wxALL, 8);
  top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  SetSizer(top);
  RestoreDialogPlacement(*this, kPlacementKey);

  Bind(wxEVT_BUTTON, &CBuildStatusDlg::OnAbort, this, kIdAbort);
  Bind(wxEVT_BUTTON, &CBuildStatusDlg::OnSaveAs, this, kIdSaveAs);
  Bind(wxEVT_BUTTON, &CBuildStatusDlg::OnCancel, this, wxID_CANCEL);
  Bind(wxEVT_SET_CURSOR, &CBuildStatusDlg::OnSetCursor, this);
}

CBuildStatusDlg::~CBuildStatusDlg() {
  SavePlacement();
  // By the time wxWidgets deletes a destroyed window, ShowBuildStatusDialog may have stored a new
  // one here. Without the comparison the old window would clear the new one's pointer.
  if (Current() == this) Current() = nullptr;
  if (wxWindow* parent = GetParent()) parent->Enable();
}

void CBuildStatusDlg::SavePlacement() {
  if (m_placementSaved) return;
  m_placementSaved = true;
  SaveDialogPlacement(*this, kPlacementKey);
}

// Stops nothing by itself. The flag is not lowered again here; a new window starts with it false.
void CBuildStatusDlg::OnAbort(wxCommandEvent&) {
  if (platform::ShowMessageBox("Are you sure that you want to abort?",
                               platform::MessageButtons::YesNo, platform::MessageIcon::Question,
                               "Confirm Abort", this) == platform::MessageAnswer::Yes)
    m_bAbort = true;
}

bool CBuildStatusDlg::SaveLogText(const std::string& path, const std::string& text) {
  std::ofstream out(StoredToNativePath(path), std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(text.data(), std::streamsize(text.size()));
  // Closed before the result is read, because a full disk may show only when the last buffered
  // bytes are flushed.
  out.close();
  return bool(out);
}

void CBuildStatusDlg::OnSaveAs(wxCommandEvent&) {
  // Taken before the file dialog opens, so lines that arrive while the user picks a name are not
  // in the saved file.
  const std::string text = m_log->GetText();
  wxFileDialog dialog(this, _("Save As"), wxEmptyString, "*.txt",
                      "Text Files (*.txt)|*.txt|All files (*.*)|*.*",
                      wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  if (dialog.ShowModal() != wxID_OK) return;
  wxString path = dialog.GetPath();
  // Only the last path part is searched for a dot: "/home/a.b/log" becomes "/home/a.b/log.txt",
  // while "build.log" keeps its extension.
  if (!path.Lower().EndsWith(".txt") && !path.AfterLast('/').Contains('.')) path += ".txt";
  wxBusyCursor wait;
  if (!SaveLogText(path.utf8_string(), text))
    platform::ShowMessageBox("Failed to save file.", platform::MessageButtons::Ok,
                             platform::MessageIcon::Warning, "Write Error", this);
}

// Replaces the default handling, which would only hide a modeless dialog and leave it as the
// current window.
void CBuildStatusDlg::OnCancel(wxCommandEvent&) { Destroy(); }

void CBuildStatusDlg::OnSetCursor(wxSetCursorEvent& event) {
  // A disabled Cancel button doubles as the sign that a build is busy; otherwise Skip leaves the
  // cursor to the default handling.
  if (m_cancel && !m_cancel->IsEnabled()) {
    event.SetCursor(*wxHOURGLASS_CURSOR);
    return;
  }
  event.Skip();
}

CBuildStatusDlg* GetBuildStatusDialog() { return Current(); }

CBuildStatusDlg* ShowBuildStatusDialog(wxWindow* parent) {
  DestroyBuildStatusDialog();
  Current() = new CBuildStatusDlg(parent);
  Current()->Show();
  return Current();
}

void DestroyBuildStatusDialog() {
  if (CBuildStatusDlg* dialog = Current()) {
    // Cleared before Destroy, which may delete the window only later, so that no free function
    // finds a window that is about to go.
    Current() = nullptr;
    dialog->Destroy();
  }
}

void AppendBuildStatusLine(const std::string& line) {
  if (CBuildStatusDlg* dialog = Current()) dialog->GetLog()->AppendLine(line);
}

void BuildStatusPrintf(const char* format, ...) {
  // Leaves before any formatting is done when there is no window to show the text.
  if (!Current()) return;
  va_list args;
  va_start(args, format);
  std::string text = ToLogLineBreaks(FormatLogTextV(format, args));
  va_end(args);
  AppendBuildStatusLine(text);
}

// Without a window this is 0, so a build that shows none is not aborted through this flag.
int GetBuildStatusAbortFlag() { return Current() && Current()->m_bAbort ? 1 : 0; }

void DisableBuildStatusButtons() {
  // Covers Cancel and Save As only; Abort has its own pair of functions, so it can stay usable
  // while these two are off.
  if (CBuildStatusDlg* d = Current()) {
    if (wxWindow* w = d->FindWindow(wxID_CANCEL)) w->Disable();
    if (wxWindow* w = d->FindWindow(CBuildStatusDlg::kIdSaveAs)) w->Disable();
  }
}

void EnableBuildStatusButtons() {
  if (CBuildStatusDlg* d = Current()) {
    if (wxWindow* w = d->FindWindow(wxID_CANCEL)) w->Enable();
    if (wxWindow* w = d->FindWindow(CBuildStatusDlg::kIdSaveAs)) w->Enable();
    d->SetCursor(*wxSTANDARD_CURSOR);
  }
}

void DisableBuildStatusAbort() {
  if (CBuildStatusDlg* d = Current()) {
    if (wxWindow* w = d->FindWindow(CBuildStatusDlg::kIdAbort)) w->Disable();
    // The Abort button may hold the focus from a click, and a disabled control should not keep it.
    d->SetFocus();
  }
}

void EnableBuildStatusAbort() {
  if (CBuildStatusDlg* d = Current()) {
    if (wxWindow* w = d->FindWindow(CBuildStatusDlg::kIdAbort)) w->Enable();
  }
}
