/*
 * Lets the user edit a copy of an SLogFont. The constructor takes the copy and builds the
 * controls; the toolkit then calls TransferDataToWindow when the dialog opens and
 * TransferDataFromWindow on OK, so after Cancel the copy still holds the initial font. AntiAlias
 * travels beside the structure: the caller sets it before showing the dialog and reads it after
 * OK. Changes to face, style, size or the line effects run UpdateSample, which reads the controls
 * and leaves the stored font alone.
 */
#include "objects/QXFontDialog.h"
#include "foundation/ResizePropSheet.h"

#include <algorithm>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/fontenum.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

CQXFontDialog::CQXFontDialog(const SLogFont* logFont, wxWindow* parent)
    : wxDialog(parent, IDD, "Font", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
  if (logFont) {
    m_logFont = *logFont;
  } else {
    CQXFont defaults;
    // A default CQXFont supplies the start values: Arial, height -16, weight 400.
    defaults.GetLogFont(&m_logFont);
  }
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* lists = new wxFlexGridSizer(3, 6, 10);
  lists->AddGrowableCol(0, 1);
  // Row 0 holds the labels and row 1 the controls, so extra room goes to the face list.
  lists->AddGrowableRow(1, 1);
  lists->Add(new wxStaticText(this, wxID_ANY, "&Font:"));
  lists->Add(new wxStaticText(this, wxID_ANY, "Font st&yle:"));
  lists->Add(new wxStaticText(this, wxID_ANY, "&Size:"));
  wxArrayString faces = wxFontEnumerator::GetFacenames();
  faces.Sort();
  m_pFace = new wxListBox(this, IDC_FACE, wxDefaultPosition, wxSize(200, 160), faces);
  lists->Add(m_pFace, 1, wxEXPAND);
  // The order is a code used throughout the dialog: an index of 2 or more means bold and an odd
  // index means italic, so 3 is both. Reordering the texts would break both transfers and the
  // sample.
  const wxString styles[] = {"Regular", "Italic", "Bold", "Bold Italic"};
  m_pStyle = new wxChoice(this, IDC_STYLE, wxDefaultPosition, wxDefaultSize, 4, styles);
  lists->Add(m_pStyle, 0, wxALIGN_TOP);
  wxArrayString sizes;
  for (int s : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
    sizes.Add(wxString::Format("%d", s));
  m_pSize = new wxComboBox(this, IDC_SIZE, "", wxDefaultPosition, wxSize(70, -1), sizes);
  lists->Add(m_pSize, 0, wxALIGN_TOP);
  top->Add(lists, 1, wxEXPAND | wxALL, 10);

  auto* effects = new wxStaticBoxSizer(wxHORIZONTAL, this, "Effects");
  // Controls inside a static box sizer are made children of its box, as the toolkit expects.
  m_pStrike = new wxCheckBox(effects->GetStaticBox(), IDC_STRIKEOUT, "Stri&keout");
  m_pUnderline = new wxCheckBox(effects->GetStaticBox(), IDC_UNDERLINE, "&Underline");
  m_pAntiAlias = new wxCheckBox(effects->GetStaticBox(), IDC_ANTIALIAS, "&Anti-alias");
  for (wxCheckBox* box : {m_pStrike, m_pUnderline, m_pAntiAlias}) effects->Add(box, 0, wxALL, 4);
  top->Add(effects, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
  auto* sample = new wxStaticBoxSizer(wxVERTICAL, this, "Sample");
  // Without automatic resizing the text keeps its area when UpdateSample gives it a larger or
  // smaller font.
  m_pSample = new wxStaticText(sample->GetStaticBox(), wxID_ANY, "AaBbYyZz", wxDefaultPosition,
                               wxSize(-1, 50), wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
  sample->Add(m_pSample, 1, wxEXPAND | wxALL, 4);
  top->Add(sample, 0, wxEXPAND | wxALL, 10);
  top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
  SetSizerAndFit(top);
  // The fitted size becomes the minimum, so the user cannot shrink the dialog until controls are
  // cut off.
  SetMinSize(GetSize());
  CentreOnOwner(*this);

  auto update = [this](wxCommandEvent& e) {
    UpdateSample();
    // Passes the event on, so that the controls' own handling still takes place.
    e.Skip();
  };
  m_pFace->Bind(wxEVT_LISTBOX, update);
  m_pStyle->Bind(wxEVT_CHOICE, update);
  m_pSize->Bind(wxEVT_COMBOBOX, update);
  // Covers sizes typed by hand, besides those picked from the list.
  m_pSize->Bind(wxEVT_TEXT, update);
  m_pStrike->Bind(wxEVT_CHECKBOX, update);
  m_pUnderline->Bind(wxEVT_CHECKBOX, update);
}

bool CQXFontDialog::TransferDataToWindow() {
  // A face that is not installed leaves the list without a selection; TransferDataFromWindow then
  // keeps the stored name.
  const int face = m_pFace->FindString(wxString::FromUTF8(m_logFont.lfFaceName));
  if (face != wxNOT_FOUND) {
    m_pFace->SetSelection(face);
    m_pFace->EnsureVisible(face);
  }
  // The list knows two weights only: 600 and above show as bold. A weight of 500 shows as
  // "Regular" and becomes 400 on OK.
  const bool bold = m_logFont.lfWeight >= 600;
  m_pStyle->SetSelection((bold ? 2 : 0) + (m_logFont.lfItalic ? 1 : 0));
  // Height 0 means no size was given and shows as 10 points. The absolute value lets positive and
  // negative heights show the same size.
  m_nPointSize = m_logFont.lfHeight ? std::abs(LogicalHeightToPointSize(m_logFont.lfHeight)) : 10;
  // ChangeValue sends no text event, so the sample is not redrawn here with half the controls
  // still unset.
  m_pSize->ChangeValue(wxString::Format("%d", m_nPointSize));
  m_pStrike->SetValue(m_logFont.lfStrikeOut != 0);
  m_pUnderline->SetValue(m_logFont.lfUnderline != 0);
  m_pAntiAlias->SetValue(AntiAlias != 0);
  UpdateSample();
  return true;
}

bool CQXFontDialog::TransferDataFromWindow() {
  long size = 0;
  // Checked before anything is stored: a rejected size leaves the font unchanged, and returning
  // false keeps the dialog open.
  if (!m_pSize->GetValue().ToLong(&size) || size < 1 || size > 1638) {
    wxMessageBox("Size must be a number.", GetTitle(), wxOK | wxICON_EXCLAMATION, this);
    return false;
  }
  m_nPointSize = int(size);
  if (m_pFace->GetSelection() != wxNOT_FOUND)
    m_logFont.lfFaceName = m_pFace->GetStringSelection().ToStdString(wxConvUTF8);
  // No selection is reported as -1 and counts as "Regular".
  const int style = std::max(0, m_pStyle->GetSelection());
  m_logFont.lfWeight = style >= 2 ? 700 : 400;
  m_logFont.lfItalic = style % 2 ? 1 : 0;
  // The height always comes back negative; 12 points at 96 dots per inch give -16.
  m_logFont.lfHeight = PointSizeToLogicalHeight(m_nPointSize);
  m_logFont.lfStrikeOut = m_pStrike->GetValue() ? 1 : 0;
  m_logFont.lfUnderline = m_pUnderline->GetValue() ? 1 : 0;
  AntiAlias = m_pAntiAlias->GetValue() ? 1 : 0;
  return true;
}

void CQXFontDialog::UpdateSample() {
  long size = 10;
  // Runs while the user is still typing, so an empty, partial or too large number quietly falls
  // back to 10 points. A size of 300 is therefore shown at 10 but still accepted on OK.
  if (!m_pSize->GetValue().ToLong(&size) || size < 1 || size > 200) size = 10;
  const int style = std::max(0, m_pStyle->GetSelection());
  // The double selects a size in points, so the sample needs no conversion to a logical height.
  wxFontInfo info{double(size)};
  if (m_pFace->GetSelection() != wxNOT_FOUND) info.FaceName(m_pFace->GetStringSelection());
  info.Bold(style >= 2).Italic(style % 2 == 1).Underlined(m_pUnderline->GetValue())
      .Strikethrough(m_pStrike->GetValue());
  m_pSample->SetFont(wxFont(info));
  m_pSample->Refresh();
}
