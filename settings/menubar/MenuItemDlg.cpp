/*
 * Edits a working copy of one item's fields, m_fields, through the dialog's controls. The
 * constructor builds the controls, lets the fields set their starting state and fills the controls
 * from them; ReadControls carries the other direction. A separator click and the OK checks both
 * read the controls first, so m_fields follows what was typed. A caller runs the dialog through
 * Run and then takes the result from GetFields.
 */
#include "settings/menubar/MenuItemDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "foundation/ResizePropSheet.h"
#include "platform/framework/Prompt.h"

// The function object is a local static returned by reference, so assigning to Runner() replaces
// how each later Run call shows a dialog, until it is assigned again.
std::function<int(CMenuItemDlg&)>& CMenuItemDlg::Runner() {
  static std::function<int(CMenuItemDlg&)> runner = [](CMenuItemDlg& dlg) {
    return dlg.ShowModal();
  };
  return runner;
}

CMenuItemDlg::CMenuItemDlg(wxWindow* parent, const CMenuItemFields& fields,
                           const CMenuTreeModel* model)
    : wxDialog(parent, IDD, "Menu Item Properties"), m_fields(fields), m_pModel(model) {
  m_idEdit = new wxTextCtrl(this, IDC_ID);
  m_spin = new wxSpinButton(this, IDC_ID_SPIN, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
  m_spin->SetRange(0, kMaxId);
  m_textEdit = new wxTextCtrl(this, IDC_TEXT);
  m_textEdit->SetMinSize(wxSize(260, -1));
  m_enabledBox = new wxCheckBox(this, IDC_ENABLED, "&Enabled");
  m_checkedBox = new wxCheckBox(this, IDC_CHECKED, "C&hecked");
  m_separatorBox = new wxCheckBox(this, IDC_SEPARATOR, "&Separator");

  auto* grid = new wxFlexGridSizer(2, 8, 8);
  grid->AddGrowableCol(1);
  grid->Add(new wxStaticText(this, wxID_ANY, "&ID:"), 0, wxALIGN_CENTER_VERTICAL);
  auto* idRow = new wxBoxSizer(wxHORIZONTAL);
  idRow->Add(m_idEdit, 0, wxALIGN_CENTER_VERTICAL);
  idRow->Add(m_spin, 0, wxEXPAND);
  grid->Add(idRow);
  grid->Add(new wxStaticText(this, wxID_ANY, "&Text:"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(m_textEdit, 1, wxEXPAND);
  auto* checks = new wxBoxSizer(wxHORIZONTAL);
  checks->Add(m_enabledBox, 0, wxRIGHT, 12);
  checks->Add(m_checkedBox, 0, wxRIGHT, 12);
  checks->Add(m_separatorBox);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  auto* ok = new wxButton(this, wxID_OK);
  ok->SetDefault();
  buttons->Add(ok, 0, wxRIGHT, 6);
  buttons->Add(new wxButton(this, wxID_CANCEL), 0, wxRIGHT, 6);
  buttons->Add(new wxButton(this, IDC_HELP, "&Help"));
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(grid, 0, wxEXPAND | wxALL, 12);
  top->Add(checks, 0, wxLEFT | wxRIGHT | wxBOTTOM, 12);
  top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
  SetSizerAndFit(top);
  SetEscapeId(wxID_CANCEL);
  CentreOnOwner(*this);

  // Begin must run before the controls are first filled: it records the opening id and turns a
  // separator's values into the id 0 and "---" that are shown.
  m_fields.Begin();
  m_separatorBox->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnSeparatorClicked(); });
  m_spin->Bind(wxEVT_SPIN, [this](wxSpinEvent& e) {
    m_idEdit->ChangeValue(wxString::Format("%d", e.GetPosition()));
  });
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent&) {
        // Calling an empty std::function throws, so Help does nothing until a handler is set.
        if (m_showHelp) m_showHelp("MENU_ITEM_PROPERTIES");
      },
      IDC_HELP);
  // Filling here means a replaced Runner that never calls ShowModal still finds the controls set.
  TransferDataToWindow();
  m_textEdit->SetFocus();
}

// Leading digits count, so "12abc" gives 12 and "abc" gives 0. A number that does not fit a long
// gives LONG_MAX, whichever its sign, which the range check later refuses.
long CMenuItemDlg::ParseId() const {
  const std::string text = m_idEdit->GetValue().ToStdString();
  // strtol sets errno only on failure, so an old ERANGE would otherwise be taken for this call's
  // result.
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str() || errno == ERANGE) return errno == ERANGE ? LONG_MAX : 0;
  return v;
}

// This also runs before OK succeeds, so m_fields may have changed even when the dialog is
// cancelled; the modal result decides whether to use it.
void CMenuItemDlg::ReadControls() {
  const long id = ParseId();
  // Clamping keeps a large number out of range. With a 64-bit long, a plain cast would typically
  // turn 4294967297 into the valid id 1.
  m_fields.ID = id > INT32_MAX ? INT32_MAX : id < INT32_MIN ? INT32_MIN : static_cast<int32_t>(id);
  m_fields.Text = m_textEdit->GetValue().ToStdString(wxConvUTF8);
  m_fields.Enabled = m_enabledBox->GetValue() ? 1 : 0;
  m_fields.Checked = m_checkedBox->GetValue() ? 1 : 0;
  m_fields.Separator = m_separatorBox->GetValue();
}

bool CMenuItemDlg::TransferDataToWindow() {
  m_idEdit->ChangeValue(wxString::Format("%d", m_fields.ID));
  // An id outside the spin button's range is still shown in the edit, while the button keeps its
  // position.
  if (m_fields.ID >= 0 && m_fields.ID <= kMaxId) m_spin->SetValue(m_fields.ID);
  m_textEdit->ChangeValue(wxString::FromUTF8(m_fields.Text));
  m_enabledBox->SetValue(m_fields.Enabled != 0);
  m_checkedBox->SetValue(m_fields.Checked != 0);
  m_separatorBox->SetValue(m_fields.Separator);
  // The separator box is not in the list below, so it stays usable for unticking.
  const bool editable = !m_fields.Separator;
  for (wxWindow* w : {static_cast<wxWindow*>(m_idEdit), static_cast<wxWindow*>(m_spin),
                      static_cast<wxWindow*>(m_textEdit), static_cast<wxWindow*>(m_enabledBox),
                      static_cast<wxWindow*>(m_checkedBox)})
    w->Enable(editable);
  return true;
}

bool CMenuItemDlg::TransferDataFromWindow() {
  ReadControls();
  return true;
}

// Reading first lets SetSeparator keep unsaved edits. With 5 and "Open" typed, ticking shows 0 and
// "---", and unticking brings 5 and "Open" back.
void CMenuItemDlg::OnSeparatorClicked() {
  ReadControls();
  m_fields.SetSeparator(m_separatorBox->GetValue());
  TransferDataToWindow();
}

// wxWidgets calls this on OK before TransferDataFromWindow, so it has to read the controls itself.
// A separator passes all three checks because its id is 0.
bool CMenuItemDlg::Validate() {
  ReadControls();
  if (m_fields.ID == 0 && !m_fields.Separator) {
    platform::ShowMessageBox("Non-separator items cannot have ID 0", platform::MessageButtons::Ok,
                             platform::MessageIcon::Warning, "Notice", this);
    m_idEdit->SetFocus();
    return false;
  }
  if (m_fields.IsDuplicateId(m_pModel) &&
      platform::ShowMessageBox(
          "That ID is already being used by another menu item.\r\nAre you sure you want to use a "
          "duplicate ID?",
          platform::MessageButtons::YesNo, platform::MessageIcon::Question, "Confirm",
          this) != platform::MessageAnswer::Yes) {
    m_idEdit->SetFocus();
    return false;
  }
  if (m_fields.ID < 0 || m_fields.ID > kMaxId) {
    platform::ShowMessageBox("Please enter an integer between 0 and 32000.",
                             platform::MessageButtons::Ok, platform::MessageIcon::Warning, {},
                             this);
    m_idEdit->SetFocus();
    m_idEdit->SelectAll();
    return false;
  }
  return true;
}
