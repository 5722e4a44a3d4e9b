/*
 * Builds a page with a drop-down of quick-action kinds above a book of their settings dialogs, and
 * leaves the decisions to m_flow. SelectKind is the meeting point: the first fill and the user's
 * choice both go through it, and it has the flow create a missing dialog before it turns the book
 * to that dialog. The action list, the heading and the offered kinds are read while Create runs,
 * so they have to be set before it.
 */
#include "properties/quickaction/AutorunActionTab.h"

#include <wx/choice.h>
#include <wx/hyperlink.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "properties/pages/PageServices.h"
#include "properties/quickaction/ActionPropsDlgs.h"

CAutorunActionTab::CAutorunActionTab() { m_flow.InitActionKinds(); }

// The entries go before the dialogs that edit their actions.
CAutorunActionTab::~CAutorunActionTab() { m_flow.Clear(); }

bool CAutorunActionTab::Create(wxWindow* parent, wxWindowID id) {
  if (!wxPanel::Create(parent, id)) return false;
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* kinds = new wxStaticBoxSizer(wxVERTICAL, this, "Quick Action");
  wxStaticBox* kindBox = kinds->GetStaticBox();
  kindBox->SetId(IDC_KIND_GROUP);
  if (!m_strHeading.empty()) kindBox->SetLabel(wxString::FromUTF8(m_strHeading));
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(kindBox, IDC_KIND_LABEL, "Action:"), 0,
           wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  m_pKinds = new wxChoice(kindBox, IDC_KIND);
  m_pKinds->SetMinSize(wxSize(220, -1));
  m_pKinds->Bind(wxEVT_CHOICE, [this](wxCommandEvent& e) { SelectKind(e.GetSelection()); });
  row->Add(m_pKinds, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
  auto* link = new wxHyperlinkCtrl(kindBox, IDC_HELP_LINK, "Help on this action", wxEmptyString,
                                   wxDefaultPosition, wxDefaultSize, wxHL_ALIGN_LEFT);
  link->SetNormalColour(wxColour(0, 0, 255));
  link->SetHoverColour(wxColour(0, 0, 255));
  link->SetVisitedColour(wxColour(0, 0, 255));
  // Not skipped: the link opens the kind's help topic, never a browser on its empty address.
  link->Bind(wxEVT_HYPERLINK, [this](wxHyperlinkEvent&) { ShowKindHelp(); });
  row->Add(link, 0, wxALIGN_CENTER_VERTICAL);
  kinds->Add(row, 0, wxEXPAND | wxALL, 6);
  top->Add(kinds, 0, wxEXPAND | wxALL, 4);

  auto* settings = new wxStaticBoxSizer(wxVERTICAL, this, "Settings");
  settings->GetStaticBox()->SetId(IDC_SETTINGS_GROUP);
  m_pBook = new wxSimplebook(settings->GetStaticBox(), IDC_SETTINGS_FRAME);
  m_pBook->SetMinSize(wxSize(420, 270));
  settings->Add(m_pBook, 1, wxEXPAND | wxALL, 4);
  top->Add(settings, 1, wxEXPAND | wxALL, 4);
  SetSizer(top);

  Bind(wxEVT_HELP, [this](wxHelpEvent& e) {
    ShowHelp();
    e.Skip();
  });
  FillList();
  Layout();
  return true;
}

void CAutorunActionTab::FillList() {
  // Without an action list the drop-down stays empty. Entries and drop-down items are appended in
  // the same order, so an item's position is also the entry index that SelectKind takes.
  if (!m_flow.GetActionList()) return;
  m_flow.Fill();
  m_pKinds->Clear();
  for (std::size_t i = 0; i < m_flow.GetCount(); ++i)
    m_pKinds->Append(wxString::FromUTF8(m_flow.GetEntry(i).GetAction()->Name));
  // With no entries GetSelection is -1, so 0 is passed, and SelectKind turns that down because 0
  // is not below a count of 0.
  SelectKind(m_flow.GetSelection() >= 0 ? m_flow.GetSelection() : 0);
}

void CAutorunActionTab::SelectKind(int index) {
  if (!m_pKinds || index < 0 || index >= static_cast<int>(m_flow.GetCount())) return;
  // SetSelection sends no wxEVT_CHOICE, so this does not lead back into SelectKind.
  m_pKinds->SetSelection(index);
  IQuickActionSettings* settings = m_flow.Select(index, [this](CQuickActionEntry& entry)
                                                            -> IQuickActionSettings* {
    std::unique_ptr<CActionPropsBaseDlg> dlg = CreateActionPropsDlg(entry.GetKind());
    if (!dlg) return nullptr;
    dlg->SetAction(entry.GetAction());
    if (!dlg->Create(m_pBook)) return nullptr;
    // The window is created as a child of the book and is destroyed by its parent, so the
    // unique_ptr has to let go of it. On the early returns above it still owns the dialog and
    // deletes it.
    CActionPropsBaseDlg* window = dlg.release();
    m_pBook->AddPage(window, wxEmptyString);
    return window;
  });
  // The flow knows a dialog only by its settings interface; the cross-cast finds the window behind
  // it, and gives null when there is no dialog.
  if (auto* window = dynamic_cast<wxWindow*>(settings)) {
    const int page = m_pBook->FindPage(window);
    if (page != wxNOT_FOUND) m_pBook->ChangeSelection(page);
  }
}

wxWindow* CAutorunActionTab::GetShownDialog() const {
  const CQuickActionEntry* entry = m_flow.GetSelectedEntry();
  return entry ? dynamic_cast<wxWindow*>(entry->GetSettingsDialog()) : nullptr;
}

bool CAutorunActionTab::OnKillActive() { return m_flow.Leave(this); }

void CAutorunActionTab::OnOK() {
  CQuickActionEntry* entry = m_flow.GetSelectedEntry();
  if (!entry || !m_flow.GetActionList()) return;
  if (IQuickActionSettings* settings = entry->GetSettingsDialog()) settings->SaveToAction();
  std::string message;
  if (entry->GetAction()->Validate(&message) != 0) return;
  // Both checks must give 0 here: even a doubt, 1, leaves the object's list as it was, without a
  // message.
  if (entry->GetSettingsDialog() && entry->GetSettingsDialog()->CheckSettings(&message) != 0) return;
  m_flow.Commit();
}

void CAutorunActionTab::ShowHelp() { PageServices().ShowHelpTopic(m_strHelpTopic); }

void CAutorunActionTab::ShowKindHelp() { PageServices().ShowHelpTopic(m_flow.GetSelectedHelpTopic()); }
