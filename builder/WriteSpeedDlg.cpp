/*
 * Offers the speeds the drive reaches and turns the chosen one back into KB/s. The list is filled
 * when the dialog opens, so the caller sets m_nHighestSpeed and m_nOneXSpeed before showing it.
 * Each entry carries its multiple as client data, which OK reads instead of parsing the label.
 */
#include "builder/WriteSpeedDlg.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "builder/PublishChecks.h"
#include "foundation/ResizePropSheet.h"

CWriteSpeedDlg::CWriteSpeedDlg(wxWindow* parent)
    : wxDialog(parent, IDD, _("Write Speed"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE) {
  m_list = new wxChoice(this, IDC_SPEED);
  m_list->SetMinSize(wxSize(160, -1));
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(new wxStaticText(this, wxID_ANY, _("&Write speed:")), 0, wxLEFT | wxRIGHT | wxTOP, 12);
  top->Add(m_list, 0, wxEXPAND | wxALL, 12);
  top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
  SetSizerAndFit(top);
  Bind(wxEVT_INIT_DIALOG, &CWriteSpeedDlg::OnInitDialog, this);
  Bind(wxEVT_BUTTON, &CWriteSpeedDlg::OnOk, this, wxID_OK);
}

void CWriteSpeedDlg::OnInitDialog(wxInitDialogEvent& event) {
  m_list->Clear();
  for (const auto& [label, multiple] : WriteSpeedList(m_nHighestSpeed, m_nOneXSpeed))
    m_list->Append(wxString::FromUTF8(label), reinterpret_cast<void*>(static_cast<intptr_t>(multiple)));
  if (m_list->GetCount() > 0) m_list->SetSelection(0);
  Fit();
  CentreOnOwner(*this);
  m_list->SetFocus();
  event.Skip();
}

void CWriteSpeedDlg::OnOk(wxCommandEvent&) {
  const int selected = m_list->GetSelection();
  if (selected == wxNOT_FOUND) return;
  const long multiple = long(reinterpret_cast<intptr_t>(m_list->GetClientData(unsigned(selected))));
  // A multiple of 16 on CD media gives 16 * 176 = 2816 KB/s; a multiple of 0 gives 0, the drive's
  // default.
  m_nChosenSpeed = multiple * m_nOneXSpeed;
  EndModal(wxID_OK);
}
