/*
 * Lets the user edit a minimum and a maximum, each in a text field paired with spin arrows. The
 * caller sets the public members before ShowModal; wx then calls TransferDataToWindow to fill the
 * fields and, on OK, TransferDataFromWindow to read them back. The members change only when both
 * fields parse, otherwise the dialog stays open. Typing moves the arrows' position and the arrows
 * rewrite the text. The two numbers are not compared, so a minimum above the maximum is accepted.
 */
#include "plugins/slider/SliderPropertiesDlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/msgdlg.h>
// After the message dialog header, on which it builds.
#include <wx/generic/msgdlgg.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cctype>
#include <climits>

#include "plugins/slider/SliderResources.h"

CSliderPropertiesDlg::CSliderPropertiesDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, kTitle, wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Slider Range");
  auto* grid = new wxFlexGridSizer(2, 5, 5);
  m_pMinimumSpin = AddRow(box->GetStaticBox(), grid, "&Minimum:", kMinimumEditId, kMinimumSpinId,
                          m_pMinimumEdit);
  m_pMaximumSpin = AddRow(box->GetStaticBox(), grid, "Ma&ximum:", kMaximumEditId, kMaximumSpinId,
                          m_pMaximumEdit);
  box->Add(grid, 0, wxALL, 5);
  top->Add(box, 0, wxEXPAND | wxALL, 10);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* ok = new wxButton(this, wxID_OK, "&OK");
  ok->SetDefault();
  buttons->Add(ok, 0, wxRIGHT, 5);
  buttons->Add(new wxButton(this, wxID_CANCEL, "&Cancel"), 0, wxRIGHT, 5);
  buttons->Add(new wxButton(this, wxID_HELP, "&Help"));
  top->Add(buttons, 0, wxALIGN_CENTER | wxLEFT | wxRIGHT | wxBOTTOM, 10);
  SetSizerAndFit(top);

  Bind(wxEVT_BUTTON, &CSliderPropertiesDlg::OnHelp, this, wxID_HELP);
}

// Adds a label and an edit with its arrows to the grid, returning the arrows and handing the edit
// back through the reference. The controls are children of the static box, as wx advises for
// controls inside one.
wxSpinButton* CSliderPropertiesDlg::AddRow(wxWindow* box, wxFlexGridSizer* grid,
                                           const wxString& label, int editId, int spinId,
                                           wxTextCtrl*& edit) {
  grid->Add(new wxStaticText(box, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
  auto* pair = new wxBoxSizer(wxHORIZONTAL);
  edit = new wxTextCtrl(box, editId, wxEmptyString, wxDefaultPosition, wxSize(80, -1));
  auto* spin = new wxSpinButton(box, spinId, wxDefaultPosition, wxDefaultSize,
                                wxSP_VERTICAL | wxSP_ARROW_KEYS);
  // This limits the arrows only. A typed 5000 is still accepted on OK, but the arrows then go on
  // from 1000.
  spin->SetRange(-kSpinLimit, kSpinLimit);
  spin->Bind(wxEVT_SPIN, &CSliderPropertiesDlg::OnSpin, this);
  // Typing moves the arrows' starting point, as the buddy edit of an up-down control does.
  wxTextCtrl* target = edit;
  edit->Bind(wxEVT_TEXT, [target, spin](wxCommandEvent& event) {
    int32_t value = 0;
    // Text that is no number yet, such as a lone "-", leaves the arrows where they were.
    if (ParseInteger(target->GetValue().ToStdString(), value))
      spin->SetValue(value < -kSpinLimit ? -kSpinLimit : value > kSpinLimit ? kSpinLimit : value);
    event.Skip();
  });
  pair->Add(edit, 0, wxALIGN_CENTER_VERTICAL);
  pair->Add(spin, 0, wxEXPAND);
  grid->Add(pair);
  return spin;
}

// Needs at least one digit and nothing but blanks after the last: " -42 " gives -42, while "", "+"
// and "12a" fail. On failure value is left untouched.
bool CSliderPropertiesDlg::ParseInteger(const std::string& text, int32_t& value) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::size_t digitsStart = i;
  int64_t magnitude = 0;
  while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) {
    magnitude = magnitude * 10 + (text[i++] - '0');
    // Stopping here keeps a long row of digits from overflowing the 64-bit sum. The extra 1 lets
    // "-2147483648" through; without the minus sign the same digits fail the signed check below.
    if (magnitude > static_cast<int64_t>(INT32_MAX) + 1) return false;
  }
  if (i == digitsStart) return false;
  while (i < n && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  if (i != n) return false;
  const int64_t signedValue = negative ? -magnitude : magnitude;
  if (signedValue > INT32_MAX || signedValue < INT32_MIN) return false;
  value = static_cast<int32_t>(signedValue);
  return true;
}

bool CSliderPropertiesDlg::TransferDataToWindow() {
  // SetValue sends wxEVT_TEXT, so the handler from AddRow brings the arrows to the same number.
  m_pMinimumEdit->SetValue(wxString::Format("%d", m_nMinimum));
  m_pMaximumEdit->SetValue(wxString::Format("%d", m_nMaximum));
  return wxDialog::TransferDataToWindow();
}

bool CSliderPropertiesDlg::ExchangeFromEdit(wxTextCtrl* edit, int32_t& value) {
  if (ParseInteger(edit->GetValue().ToStdString(), value)) return true;
  wxGenericMessageDialog message(this, kNotAnInteger, wxTheApp ? wxTheApp->GetAppDisplayName() : "",
                                 wxOK | wxICON_EXCLAMATION);
  message.ShowModal();
  edit->SetFocus();
  edit->SelectAll();
  return false;
}

bool CSliderPropertiesDlg::TransferDataFromWindow() {
  int32_t maximum = 0;
  int32_t minimum = 0;
  // The maximum is checked first, and a failure there skips the minimum, so the user gets one
  // message at a time.
  if (!ExchangeFromEdit(m_pMaximumEdit, maximum) || !ExchangeFromEdit(m_pMinimumEdit, minimum))
    return false;
  // Both numbers were read into locals first, so a bad field cannot leave the range half changed.
  m_nMaximum = maximum;
  m_nMinimum = minimum;
  return wxDialog::TransferDataFromWindow();
}

void CSliderPropertiesDlg::OnSpin(wxSpinEvent& event) {
  // Both arrow pairs share this handler, and the event's id tells which field to write.
  wxTextCtrl* edit = event.GetId() == kMinimumSpinId ? m_pMinimumEdit : m_pMaximumEdit;
  // ChangeValue sends no wxEVT_TEXT, so the typing handler does not set the arrows again.
  edit->ChangeValue(wxString::Format("%d", event.GetPosition()));
}

// The path must have been set by whoever opened the dialog.
void CSliderPropertiesDlg::OnHelp(wxCommandEvent&) { OpenHelpPage(m_strHelpPath); }
