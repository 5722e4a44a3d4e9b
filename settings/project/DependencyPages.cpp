// The Dependencies pages: the detector modules the project requires, and the texts of the
// runtime's dialog of missing technologies.
#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "document/DesignDoc.h"
#include "foundation/GridPaintStyle.h"
#include "settings/project/SettingsPages.h"

namespace {

std::string Text(const wxTextCtrl* edit) { return edit->GetValue().ToStdString(wxConvUTF8); }

// Each text is at once the label of a property, its name in the grid and the key that OnGridValue
// compares, so a renamed label must be changed there too. The order must match the array of values
// in OnSelectionChanged.
const char* const kEditable[] = {"Display Name", "Minimum Version", "Message",
                                 "Download/Install Link", "Variable"};
// These fields are filled from the detector module in the same order and are read-only in the
// grid.
const char* const kInformation[] = {"Description", "Author", "Email", "Web", "Copyright"};

}  // namespace

// The list and the grid are two views of m_entries: row i of the list is entry i, and the grid
// shows the entry of the selected row. Ticks and grid edits are written to the entry at once, so
// nothing has to be collected from the controls later.
CProjSettingsMissingTech::CProjSettingsMissingTech(wxWindow* parent,
                                                   const CDetectorModuleList& modules,
                                                   const CMissingTechnologyList& required)
    : CProjectSettingsPage(parent, "DEPENDENCIES_APPLICATIONS") {
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(new wxStaticText(this, wxID_ANY,
                            "Tick the technologies that your application checks for at start:"),
           0, wxALL, 6);
  m_list = new wxCheckListBox(this, wxID_ANY, wxDefaultPosition, wxSize(380, 140));
  top->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT, 6);
  m_grid = new wxPropertyGrid(this, wxID_ANY, wxDefaultPosition, wxSize(380, 250),
                              wxPG_SPLITTER_AUTO_CENTER | wxPG_DEFAULT_STYLE);
  // Without an open design document there are no preferences to ask, and theme 1 is used.
  ApplyGridPaintStyle(*m_grid,
                      g_pDesignDoc ? g_pDesignDoc->m_preferences.GetPropertyGridTheme() : 1);
  m_grid->Append(new wxPropertyCategory("Properties"));
  for (const char* label : kEditable) m_grid->Append(new wxStringProperty(label, label));
  m_grid->Append(new wxBoolProperty("Required", "Required", false));
  m_grid->SetPropertyAttribute("Required", wxPG_BOOL_USE_CHECKBOX, true);
  m_grid->Append(new wxPropertyCategory("Module Information"));
  for (const char* label : kInformation) {
    wxPGProperty* p = m_grid->Append(new wxStringProperty(label, label));
    // The information describes the module and not the project, so it can be seen and copied but
    // not edited, and no change event arrives for these properties.
    p->ChangeFlag(wxPG_PROP_READONLY, true);
  }
  top->Add(m_grid, 1, wxEXPAND | wxALL, 6);
  SetSizer(top);

  // The entries must be filled before the list, which takes both its texts and its ticks from
  // them.
  m_entries.Fill(modules, required);
  FillList();
  m_list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnSelectionChanged(); });
  m_list->Bind(wxEVT_CHECKLISTBOX, [this](wxCommandEvent& e) {
    const int i = e.GetInt();
    // The event carries the row whose box was clicked, which need not be the selected row, so the
    // tick goes to the entry of that row.
    if (i >= 0 && i < m_entries.Count()) m_entries.Entry(i).ticked = m_list->IsChecked(i);
  });
  m_grid->Bind(wxEVT_PG_CHANGED, [this](wxPropertyGridEvent& e) {
    OnGridValue(e.GetPropertyName().ToStdString(wxConvUTF8), e.GetPropertyValue());
  });
  // Setting the selection in code sends no event, so the grid is filled by the direct call below.
  // With no entries, that call just leaves the grid blank.
  if (m_entries.Count() > 0) m_list->SetSelection(0);
  OnSelectionChanged();
}

// The rows are appended in the order of the entries, which keeps row numbers and entry numbers
// equal. Clearing also drops the selection, so a caller that needs one must set it again.
void CProjSettingsMissingTech::FillList() {
  m_list->Clear();
  for (const SDependencyEntry& entry : m_entries.Entries()) {
    const int i = m_list->Append(wxString::FromUTF8(CDependencyEntries::EntryText(entry.item)));
    m_list->Check(i, entry.ticked);
  }
}

// There is nothing to do here, because the constructor fills the controls and the edits go
// directly into m_entries.
void CProjSettingsMissingTech::ShowValues() {}

void CProjSettingsMissingTech::OnSelectionChanged() {
  const int i = m_list->GetSelection();
  // Everything is blanked first, so an entry without a module, or no selection at all, does not
  // leave the texts of the previous one standing. Setting values in code does not raise
  // wxEVT_PG_CHANGED, so this does not run into OnGridValue.
  for (const char* label : kEditable) m_grid->SetPropertyValue(label, wxString());
  for (const char* label : kInformation) m_grid->SetPropertyValue(label, wxString());
  m_grid->SetPropertyValue("Required", false);
  if (i < 0 || i >= m_entries.Count()) return;
  const SDependencyEntry& entry = m_entries.Entry(i);
  // The pointers stand in the order of kEditable, and index k pairs each label with its member. A
  // new label needs its place in both arrays and a larger bound in the loop.
  const std::string* values[] = {&entry.item.TechName, &entry.item.MinVer, &entry.item.Message,
                                 &entry.item.Link, &entry.item.Variable};
  for (size_t k = 0; k < 5; ++k)
    m_grid->SetPropertyValue(kEditable[k], wxString::FromUTF8(*values[k]));
  m_grid->SetPropertyValue("Required", entry.item.Required != 0);
  if (const CDetectorModuleInfo* module = entry.module) {
    const std::string* info[] = {&module->Description, &module->Author, &module->Email,
                                 &module->Web, &module->Copyright};
    for (size_t k = 0; k < 5; ++k)
      m_grid->SetPropertyValue(kInformation[k], wxString::FromUTF8(*info[k]));
  }
  m_grid->Refresh();
}

void CProjSettingsMissingTech::OnGridValue(const std::string& label, const wxVariant& value) {
  const int i = m_list->GetSelection();
  if (i < 0 || i >= m_entries.Count()) return;
  CMissingTechnologyItem& item = m_entries.Entry(i).item;
  // The one boolean property, Required, is read separately below, so its text is left empty. The
  // other properties are converted to UTF-8.
  const std::string text = value.GetType() == "bool" ? std::string()
                                                      : value.GetString().ToStdString(wxConvUTF8);
  bool refresh = false;
  if (label == "Display Name") {
    item.TechName = text;
    // Only the name and the minimum version ask for a refresh of the list. The other fields are
    // stored and the method returns without touching the rows.
    refresh = true;
  } else if (label == "Minimum Version") {
    item.MinVer = text;
    refresh = true;
  } else if (label == "Message") {
    item.Message = text;
  } else if (label == "Download/Install Link") {
    item.Link = text;
  } else if (label == "Variable") {
    item.Variable = text;
  } else if (label == "Required") {
    item.Required = value.GetBool() ? 1 : 0;
  }
  if (!refresh) return;
  // Refresh returns the number under which the entry is found afterwards, which may differ from i.
  // The list is refilled before that row is selected, and item must not be used after this call,
  // since the entry may have moved.
  const int at = m_entries.Refresh(i);
  FillList();
  m_list->SetSelection(at);
}

// ---- Dialog texts ----

CProjSettingsMTDialog::CProjSettingsMTDialog(wxWindow* parent, CResourceCopyLog& copies)
    : CProjectSettingsPage(parent, "DEPENDENCIES_DIALOG"), m_copies(copies) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* grid = new wxFlexGridSizer(2, 6, 8);
  grid->AddGrowableCol(1);
  // A style other than 0 means a field of several lines: it is 90 high with its label at the top,
  // while a plain field has its natural height and a centred label. The edit is returned through
  // the reference.
  auto row = [&](const char* label, wxTextCtrl*& edit, long style = 0) {
    auto* text = new wxStaticText(this, wxID_ANY, label);
    grid->Add(text, 0, style ? wxALIGN_TOP : wxALIGN_CENTER_VERTICAL);
    edit = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition,
                          style ? wxSize(300, 90) : wxSize(300, -1), style);
    grid->Add(edit, 1, wxEXPAND);
    return text;
  };
  row("Dialog &title:", m_title);
  row("&Message:", m_message, wxTE_MULTILINE);
  row("&Abort button text:", m_abort);
  row("C&ontinue button text:", m_continue);
  // Row 1 is the message, counted from 0, so it takes the spare height when the page grows.
  grid->AddGrowableRow(1);
  top->Add(grid, 1, wxEXPAND | wxALL, 8);
  auto* help = new wxStaticBoxSizer(wxVERTICAL, this, "Help Button");
  wxWindow* box = help->GetStaticBox();
  m_showHelp = new wxCheckBox(box, wxID_ANY, "&Show a help button");
  help->Add(m_showHelp, 0, wxALL, 4);
  auto* hgrid = new wxFlexGridSizer(3, 6, 8);
  hgrid->AddGrowableCol(1);
  auto* helpLabel = new wxStaticText(box, wxID_ANY, "Help button te&xt:");
  m_helpText = new wxTextCtrl(box, wxID_ANY);
  hgrid->Add(helpLabel, 0, wxALIGN_CENTER_VERTICAL);
  hgrid->Add(m_helpText, 1, wxEXPAND);
  // The grid has three columns and the first row needs only two. The empty cell fills it up, so
  // that the link label starts the second row and the browse button lands in the third column.
  hgrid->AddSpacer(0);
  auto* linkLabel = new wxStaticText(box, wxID_ANY, "Help &link:");
  m_helpLink = new wxTextCtrl(box, wxID_ANY);
  wxBitmapButton* browse = MakeBrowseButton(box);
  hgrid->Add(linkLabel, 0, wxALIGN_CENTER_VERTICAL);
  hgrid->Add(m_helpLink, 1, wxEXPAND);
  hgrid->Add(browse);
  help->Add(hgrid, 0, wxEXPAND | wxALL, 4);
  top->Add(help, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  SetSizer(top);
  // These are the controls that follow the check box. The box itself is not among them, so it can
  // always be ticked again.
  m_helpControls = {helpLabel, m_helpText, linkLabel, m_helpLink, browse};
  m_showHelp->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateHelpControls(); });
  browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); });
}

// The text of the continue button is kept in BtnCancel, here and in ReadValues. UpdateHelpControls
// comes last because it reads every control back into m_values, which is harmless only once all of
// them have been filled.
void CProjSettingsMTDialog::ShowValues() {
  m_title->ChangeValue(wxString::FromUTF8(m_values.DlgTitle));
  m_message->ChangeValue(wxString::FromUTF8(m_values.DlgMsg));
  m_abort->ChangeValue(wxString::FromUTF8(m_values.BtnAbort));
  m_continue->ChangeValue(wxString::FromUTF8(m_values.BtnCancel));
  m_showHelp->SetValue(m_values.ShowHelpBtn != 0);
  m_helpText->ChangeValue(wxString::FromUTF8(m_values.BtnHelp));
  m_helpLink->ChangeValue(wxString::FromUTF8(m_values.HelpURL));
  UpdateHelpControls();
}

// All texts are taken as typed and nothing is checked, so the result is true in each case.
bool CProjSettingsMTDialog::ReadValues(bool) {
  m_values.DlgTitle = Text(m_title);
  m_values.DlgMsg = Text(m_message);
  m_values.BtnAbort = Text(m_abort);
  m_values.BtnCancel = Text(m_continue);
  m_values.ShowHelpBtn = m_showHelp->GetValue();
  m_values.BtnHelp = Text(m_helpText);
  m_values.HelpURL = Text(m_helpLink);
  return true;
}

// The state of the check box is first read into m_values and then applied to the help controls.
// Their texts are kept while they are disabled.
void CProjSettingsMTDialog::UpdateHelpControls() {
  ReadValues(false);
  for (wxWindow* w : m_helpControls) w->Enable(m_values.ShowHelpBtn != 0);
}

void CProjSettingsMTDialog::OnBrowse() {
  // The controls are read first because ShowValues below writes all of m_values back to them.
  // Without this, texts typed since the last reading would be replaced by older ones.
  ReadValues(false);
  std::string relative;
  // If no file is chosen, the method returns and the link stays as it was. Otherwise the relative
  // path takes the place of the link, in the same field that also accepts typed text.
  if (!m_copies.ChooseAndAdd(this, "Docs", "", relative)) return;
  m_values.HelpURL = relative;
  ShowValues();
}
