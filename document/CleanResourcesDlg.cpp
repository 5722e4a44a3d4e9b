/*
 * Builds the two modal dialogs of resource cleaning and turns their ticks into data. The first
 * creates its folder boxes from one table that ties a control id and a label to a member of
 * SCleanResourcesOptions, and reads them back through the same table on OK. The second shows file
 * names and gathers the ones left ticked. Results are written only by the OK handlers, so after
 * Cancel a caller still gets the starting options or an empty list.
 */
#include "document/CleanResourcesDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <iterator>

namespace {

// One row per folder box. The member pointer lets the same row fill the box from the options and
// store the box's state back, so the constructor and OnOk cannot disagree about which flag a box
// stands for.
struct SFolderBox {
  int id;
  const char* label;
  int32_t SCleanResourcesOptions::*flag;
};

// In the order of the group on screen.
constexpr SFolderBox kFolderBoxes[] = {
    {CCleanResourcesDlg::IDC_AUDIO, "Audio", &SCleanResourcesOptions::Audio},
    {CCleanResourcesDlg::IDC_BUTTONS, "Buttons", &SCleanResourcesOptions::Buttons},
    {CCleanResourcesDlg::IDC_DOCS, "Docs", &SCleanResourcesOptions::Docs},
    {CCleanResourcesDlg::IDC_FLASH, "Flash", &SCleanResourcesOptions::Flash},
    {CCleanResourcesDlg::IDC_ICONS, "Icons", &SCleanResourcesOptions::Icons},
    {CCleanResourcesDlg::IDC_IMAGES, "Images", &SCleanResourcesOptions::Images},
    {CCleanResourcesDlg::IDC_PLUGINS, "Plugins", &SCleanResourcesOptions::Plugins},
    {CCleanResourcesDlg::IDC_SCRIPTS, "Scripts", &SCleanResourcesOptions::Scripts},
    {CCleanResourcesDlg::IDC_VIDEOS, "Videos", &SCleanResourcesOptions::Videos},
};

}  // namespace

CCleanResourcesDlg::CCleanResourcesDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Optimize Resources") {
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(new wxStaticText(this, wxID_ANY,
                            "Files that nothing in the project uses will be removed from the "
                            "resource folders checked below."),
           0, wxALL, FromDIP(10));
  auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "Resource folders");
  auto* grid = new wxGridSizer(3, FromDIP(4), FromDIP(12));
  // With three columns the nine rows fill the grid from left to right: Audio, Buttons and Docs
  // form the top line.
  for (const SFolderBox& box : kFolderBoxes) {
    auto* check = new wxCheckBox(group->GetStaticBox(), box.id, box.label);
    check->SetValue(m_options.*box.flag != 0);
    grid->Add(check);
  }
  group->Add(grid, 0, wxALL, FromDIP(6));
  top->Add(group, 0, wxLEFT | wxRIGHT | wxEXPAND, FromDIP(10));
  auto* confirm = new wxCheckBox(this, IDC_CONFIRM, "Confirm the files before they are removed");
  confirm->SetValue(m_options.ConfirmDeletion != 0);
  top->Add(confirm, 0, wxALL, FromDIP(10));
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxRIGHT, FromDIP(8));
  buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxRIGHT, FromDIP(8));
  buttons->Add(new wxButton(this, IDC_HELP_BUTTON, "Help"), 0);
  top->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(10));
  SetSizerAndFit(top);

  Bind(wxEVT_BUTTON, &CCleanResourcesDlg::OnOk, this, wxID_OK);
  Bind(wxEVT_BUTTON, &CCleanResourcesDlg::OnHelp, this, IDC_HELP_BUTTON);
}

// Searches the child windows, those inside the static box included; null when no check box has
// that id. OnOk relies on the constructor having made each box it asks for.
wxCheckBox* CCleanResourcesDlg::GetCheck(int id) const {
  return dynamic_cast<wxCheckBox*>(FindWindow(id));
}

// Copies into the caller's object and returns that same object, so the result stays valid after
// the dialog is gone.
SCleanResourcesOptions& CCleanResourcesDlg::GetOptions(SCleanResourcesOptions& options) const {
  options = m_options;
  return options;
}

void CCleanResourcesDlg::OnOk(wxCommandEvent&) {
  for (const SFolderBox& box : kFolderBoxes) m_options.*box.flag = GetCheck(box.id)->GetValue();
  m_options.ConfirmDeletion = GetCheck(IDC_CONFIRM)->GetValue();
  EndModal(wxID_OK);
}

void CCleanResourcesDlg::OnHelp(wxCommandEvent&) {
  if (g_pDesignDoc) g_pDesignDoc->EditorHooks().ShowHelpTopic("REMOVE_UNUSED_RESOURCES");
}

// ---------------------------------------------------------------------------------------------

CConfirmDeleteFilesDlg::CConfirmDeleteFilesDlg(wxWindow* parent,
                                               const std::vector<std::string>& names)
    : wxDialog(parent, wxID_ANY, "Confirm File Deletion", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(new wxStaticText(this, wxID_ANY,
                            "Please confirm that you want to delete the files checked below:"),
           0, wxALL, FromDIP(10));
  m_list = new wxCheckListBox(this, IDC_FILE_LIST, wxDefaultPosition, FromDIP(wxSize(420, 260)));
  // Append returns the new row's index, which Check then ticks.
  for (const std::string& name : names) m_list->Check(m_list->Append(wxString::FromUTF8(name)));
  top->Add(m_list, 1, wxLEFT | wxRIGHT | wxEXPAND, FromDIP(10));
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxRIGHT, FromDIP(8));
  buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0);
  top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, FromDIP(10));
  SetSizerAndFit(top);

  Bind(wxEVT_BUTTON, &CConfirmDeleteFilesDlg::OnOk, this, wxID_OK);
}

void CConfirmDeleteFilesDlg::OnOk(wxCommandEvent&) {
  m_checked.clear();
  // Each name goes in at the front, which reverses the order: with A, B and C listed and B
  // unticked the result is C, A.
  for (unsigned i = 0; i < m_list->GetCount(); ++i)
    if (m_list->IsChecked(i))
      m_checked.insert(m_checked.begin(), std::string(m_list->GetString(i).utf8_str()));
  EndModal(wxID_OK);
}
