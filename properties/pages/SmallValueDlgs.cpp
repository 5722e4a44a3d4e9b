/*
 * Builds four modal dialogs in code and moves their values between public members and controls.
 * wxDialog calls TransferDataToWindow when a dialog is shown and TransferDataFromWindow when its
 * stock OK handler runs, so callers fill the members first and read them after OK. The value list
 * takes its own OK route, because it must refuse to close without a selection. The file-local
 * helpers supply the UTF-8 conversion, the button row and the help binding that the dialogs share.
 */
#include "properties/pages/SmallValueDlgs.h"

#include <algorithm>
#include <cctype>

#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "foundation/ResizePropSheet.h"
#include "platform/framework/Prompt.h"
#include "properties/pages/PageIcons.h"
#include "properties/pages/PageServices.h"

namespace {

// The members hold UTF-8 and the controls hold wxString, so text crosses between them through this
// pair. FromUTF8 gives an empty string for bytes that are not valid UTF-8.
wxString W(const std::string& s) { return wxString::FromUTF8(s); }
std::string U(const wxString& s) { return s.ToStdString(wxConvUTF8); }

// Help from the dialog's button and from F1.
void BindHelp(wxDialog* dlg, const std::string& topic) {
  // The handlers outlive this call, so they capture a copy of the topic. Button events travel up
  // from the button to its dialog, which is why binding on the dialog is enough.
  dlg->Bind(wxEVT_BUTTON, [topic](wxCommandEvent&) { PageServices().ShowHelpTopic(topic); },
            wxID_HELP);
  dlg->Bind(wxEVT_HELP, [topic](wxHelpEvent&) { PageServices().ShowHelpTopic(topic); });
}

wxSizer* OkCancelHelp(wxDialog* dlg, bool help) {
  auto* row = new wxStdDialogButtonSizer;
  auto* ok = new wxButton(dlg, wxID_OK);
  // Enter in the dialog's fields presses OK.
  ok->SetDefault();
  row->AddButton(ok);
  row->AddButton(new wxButton(dlg, wxID_CANCEL));
  if (help) row->AddButton(new wxButton(dlg, wxID_HELP));
  // Realize must come after the last AddButton: it places the buttons in the platform's order.
  row->Realize();
  return row;
}

// The size test comes first so that std::equal cannot read past the end of a shorter text. An
// empty prefix matches every text.
bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           // tolower is undefined for negative values, so a char must pass through unsigned char
           // first; UTF-8 bytes above 127 may be negative as plain char.
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

}  // namespace

// ---- New web object ----

CNewWebObjectDlg::CNewWebObjectDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "New Web Object", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(new wxStaticText(this, wxID_ANY, "Start &page (web address or document):"), 0,
           wxLEFT | wxRIGHT | wxTOP, 10);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  m_pAddress = new wxTextCtrl(this, IDC_ADDRESS, wxEmptyString, wxDefaultPosition, wxSize(360, -1));
  row->Add(m_pAddress, 1, wxALIGN_CENTER_VERTICAL);
  auto* browse = MakeIconButton(this, IDC_BROWSE, PageIcon::Browse, "Browse for file");
  row->Add(browse, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 4);
  top->Add(row, 0, wxEXPAND | wxALL, 10);
  top->Add(OkCancelHelp(this, true), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
  SetSizerAndFit(top);
  browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Browse(); });
  BindHelp(this, "NEW_WEB_OBJECT");
  CentreOnOwner(*this);
}

bool CNewWebObjectDlg::TransferDataToWindow() {
  m_pAddress->ChangeValue(W(m_strAddress));
  return true;
}

bool CNewWebObjectDlg::TransferDataFromWindow() {
  m_strAddress = U(m_pAddress->GetValue());
  return true;
}

// The typed address goes into the member first; a chosen file then replaces it in both member and
// field, and otherwise the field stays as typed. The member therefore changes before OK, so its
// value counts only when the dialog ends with OK.
void CNewWebObjectDlg::Browse() {
  TransferDataFromWindow();
  std::string relative;
  if (BrowseProjectFile(this, "Docs", "", relative)) {
    m_strAddress = relative;
    TransferDataToWindow();
  }
  m_pAddress->SetFocus();
}

// ---- Input mask ----

std::vector<std::string> InputMaskEntries(const std::string& currentMask) {
  // The doubled backslashes are C++ escapes; the second entry reads ###\.###\.###\.### in the
  // list.
  std::vector<std::string> entries = {"####-####-####-####", "###\\.###\\.###\\.###",
                                      "(###) ###-####",      "##/##/####",
                                      "#####",               "?#? #?#"};
  // The test asks whether a preset begins with the current mask, not whether it equals it. "(###)"
  // is a prefix of the third preset and is not added, "AA-##" matches none and becomes a seventh
  // entry, and an empty mask matches the first preset.
  const bool listed = std::any_of(entries.begin(), entries.end(), [&](const std::string& e) {
    return StartsWithNoCase(e, currentMask);
  });
  if (!listed) entries.push_back(currentMask);
  return entries;
}

CInputMaskDlg::CInputMaskDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Input Mask Settings") {
  auto* grid = new wxFlexGridSizer(2, 6, 8);
  grid->AddGrowableCol(1);
  grid->Add(new wxStaticText(this, wxID_ANY, "Input &mask:"), 0, wxALIGN_CENTER_VERTICAL);
  m_pMask = new wxComboBox(this, IDC_MASK, wxEmptyString, wxDefaultPosition, wxSize(220, -1));
  grid->Add(m_pMask, 1, wxEXPAND);
  grid->Add(new wxStaticText(this, wxID_ANY, "Mask &symbol:"), 0, wxALIGN_CENTER_VERTICAL);
  m_pSymbol = new wxTextCtrl(this, IDC_SYMBOL, wxEmptyString, wxDefaultPosition, wxSize(40, -1));
  m_pSymbol->SetMaxLength(1);
  grid->Add(m_pSymbol, 0);
  grid->Add(new wxStaticText(this, wxID_ANY, "&Return text:"), 0, wxALIGN_CENTER_VERTICAL);
  // The position of an item is the stored return mode, so the order of the two Append calls must
  // not change.
  m_pMode = new wxChoice(this, IDC_RETMODE);
  m_pMode->Append("Formatted");
  m_pMode->Append("As Typed");
  grid->Add(m_pMode, 0);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(grid, 1, wxEXPAND | wxALL, 10);
  top->Add(OkCancelHelp(this, true), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
  SetSizerAndFit(top);
  BindHelp(this, "INPUT_MASK_SETTINGS");
  CentreOnOwner(*this);
}

bool CInputMaskDlg::TransferDataToWindow() {
  // Clearing first keeps the entries from doubling if the window is filled again. It may also
  // empty the text field, so the mask is set after the list is built.
  m_pMask->Clear();
  for (const std::string& e : InputMaskEntries(m_strMask)) m_pMask->Append(W(e));
  // Sets the text itself rather than selecting an entry, so a mask that is only the beginning of a
  // preset still shows exactly as stored.
  m_pMask->SetValue(W(m_strMask));
  m_pSymbol->ChangeValue(W(m_strMaskSymbol));
  // A mode other than 0 or 1 shows no selection, and reading the dialog back then gives -1 unless
  // an item is chosen.
  m_pMode->SetSelection(m_nReturnMode >= 0 && m_nReturnMode < 2 ? m_nReturnMode : wxNOT_FOUND);
  return true;
}

bool CInputMaskDlg::TransferDataFromWindow() {
  m_strMask = U(m_pMask->GetValue());
  m_strMaskSymbol = U(m_pSymbol->GetValue());
  m_nReturnMode = m_pMode->GetSelection();
  return true;
}

// ---- Insert value ----

CInsertValueDlg::CInsertValueDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Insert Value", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  m_pList = new wxListBox(this, IDC_LIST, wxDefaultPosition, wxSize(260, 240), 0, nullptr,
                          wxLB_SINGLE | wxLB_HSCROLL);
  top->Add(m_pList, 1, wxEXPAND | wxALL, 10);
  top->Add(OkCancelHelp(this, false), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
  SetSizerAndFit(top);
  // This handler does not skip the event, so the stock OK handling does not run after it; OnOK has
  // to read the list and end the dialog itself. A double-click takes the same path.
  Bind(wxEVT_BUTTON, &CInsertValueDlg::OnOK, this, wxID_OK);
  m_pList->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent& e) { OnOK(e); });
  CentreOnOwner(*this);
}

// The list behind m_pValues belongs to the caller and must still exist when the dialog is shown.
// It is copied and sorted here, and the original order is left alone.
bool CInsertValueDlg::TransferDataToWindow() {
  SetTitle(W(m_strTitle));
  m_pList->Clear();
  if (m_pValues) {
    // Alphabetical without regard to case, as the author reads a list of names.
    std::vector<wxString> values;
    for (const std::string& v : *m_pValues) values.push_back(W(v));
    // Names that differ only in case keep the order they came in: "beta", "Name", "name" stays as
    // it is, while "beta", "Alpha" becomes "Alpha", "beta".
    std::stable_sort(values.begin(), values.end(),
                     [](const wxString& a, const wxString& b) { return a.CmpNoCase(b) < 0; });
    for (const wxString& v : values) m_pList->Append(v);
  }
  // Preselecting the first value lets Enter accept it at once. An empty list has no selection, so
  // OK then shows the notice in OnOK.
  if (m_pList->GetCount() > 0) m_pList->SetSelection(0);
  return true;
}

bool CInsertValueDlg::TransferDataFromWindow() {
  const int sel = m_pList->GetSelection();
  // The text is taken from the control because the sorted position does not match the position in
  // *m_pValues. Without a selection m_strValue keeps its earlier content.
  if (sel != wxNOT_FOUND) m_strValue = U(m_pList->GetString(sel));
  return true;
}

void CInsertValueDlg::OnOK(wxCommandEvent&) {
  if (m_pList->GetSelection() == wxNOT_FOUND) {
    platform::ShowMessageBox("Please select a value.", platform::MessageButtons::Ok,
                             platform::MessageIcon::Warning, "Notice", this);
    // Returning without EndModal keeps the dialog open for another try.
    return;
  }
  TransferDataFromWindow();
  EndModal(wxID_OK);
}

// ---- Notice ----

CNoticeDlg::CNoticeDlg(wxWindow* parent) : wxDialog(parent, wxID_ANY, "Notice") {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticBitmap(this, 1341, wxArtProvider::GetBitmap(wxART_INFORMATION, wxART_MESSAGE_BOX)),
           0, wxRIGHT, 10);
  m_pText = new wxStaticText(this, IDC_TEXT, wxEmptyString, wxDefaultPosition, wxSize(320, -1));
  row->Add(m_pText, 1, wxEXPAND);
  top->Add(row, 1, wxEXPAND | wxALL, 10);
  m_pCheck = new wxCheckBox(this, IDC_DONTSHOW, "&Do not show this message again");
  top->Add(m_pCheck, 0, wxLEFT | wxRIGHT, 10);
  top->Add(CreateStdDialogButtonSizer(wxOK), 0, wxEXPAND | wxALL, 10);
  SetSizerAndFit(top);
}

bool CNoticeDlg::TransferDataToWindow() {
  m_pText->SetLabel(W(m_strNotice));
  m_pCheck->SetValue(m_bDontShowAgain);
  // The constructor fitted the dialog around an empty label, so it is fitted again now that the
  // notice text is known.
  Fit();
  return true;
}

bool CNoticeDlg::TransferDataFromWindow() {
  m_bDontShowAgain = m_pCheck->GetValue();
  return true;
}
