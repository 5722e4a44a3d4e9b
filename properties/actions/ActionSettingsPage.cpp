/*
 * Builds the help link and the argument grid over a borrowed action record and checks the edited
 * values when the page is left. Create takes the record's name and the template as they stand, and
 * the other methods cope with a missing grid or record.
 */
#include "properties/actions/ActionSettingsPage.h"

#include <wx/sizer.h>

#include "platform/framework/Prompt.h"
#include "properties/actions/ActionArgGrid.h"
#include "properties/actions/ActionPageParts.h"
#include "scripting/ZUBAction.h"

bool CZUBActionSettingsPage::Create(wxWindow* parent, wxWindowID id) {
  if (!wxPanel::Create(parent, id, wxDefaultPosition, wxSize(420, 360), wxTAB_TRAVERSAL))
    return false;
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  const std::string name = m_pAction ? m_pAction->Name : std::string();
  m_pLink = new CActionLinkLabel(
      this, IDC_LINK,
      name.empty() ? wxString() : wxString::FromUTF8("Learn more about the " + name + " action"));
  m_pLink->SetClickCallback([this] {
    if (m_pAction && m_onLink && !m_pAction->Name.empty()) m_onLink(m_pAction->Name);
  });
  sizer->Add(m_pLink, 0, wxLEFT | wxRIGHT | wxTOP, 10);

  auto* grid = new CActionArgGrid;
  if (grid->Create(wxRect(0, 0, 400, 300), this, IDC_GRID, m_pAction, m_pTemplate)) {
    m_pGrid = grid;
    m_pGrid->SetDescBoxHeight(65);
    sizer->Add(m_pGrid, 1, wxEXPAND | wxALL, 10);
  } else {
    // m_pGrid stays null here, which lets OnKillActive pass, and Create still returns true.
    delete grid;
    platform::ShowMessageBox("Action grid could not be created.", platform::MessageButtons::Ok,
                             platform::MessageIcon::Error, "Creation Error", this);
    sizer->AddStretchSpacer();
  }
  SetSizer(sizer);
  Layout();
  if (m_pGrid) {
    // Bound after Layout, so it serves later size changes; a width of 400 puts the divider at 120.
    m_pGrid->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
      event.Skip();
      // The divider stays at three tenths of the grid's width.
      if (event.GetSize().x > 0) m_pGrid->SetSplitterPosition(event.GetSize().x * 3 / 10);
    });
  }
  return true;
}

bool CZUBActionSettingsPage::OnKillActive() {
  if (!m_pGrid || !m_pAction) return true;
  std::string message;
  // A failed check can leave the typed values in the record, so an opener must use it only after
  // OK.
  if (m_pGrid->ReadBack(message, *m_pAction)) return true;
  platform::ShowMessageBox(message, platform::MessageButtons::Ok, platform::MessageIcon::Error,
                           "Data Validation Error", this);
  return false;
}

// Goes straight to the open document's help, not through the link callback.
void CZUBActionSettingsPage::ShowHelp() {
  if (m_pAction) ShowActionHelp(m_pAction->Name);
}
