/*
 * Runs the form that describes a template and turns its values into a descriptor. The strings in
 * m_fields are the dialog's state, and the text controls are a view of it: ShowFields writes the
 * controls, TakeEdits reads them back. A caller fills the fields with SetFrom, runs ShowModal and,
 * after OK, fetches them with CopyTo. Everything is indexed by the Field enum, so the control
 * table, the strings and the edits must share one order.
 */
#include "settings/TemplateInfoDlg.h"

#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "document/DesignDoc.h"
#include "foundation/ResizePropSheet.h"
#include "foundation/StringUtil.h"
#include "platform/framework/Prompt.h"
#include "settings/ProjectLocation.h"

// For example, " Games, ,Tools " gives "Games" and "Tools". Blanks inside a name stay, and so do
// duplicates.
std::vector<std::string> SplitTemplateCategories(const std::string& text) {
  std::vector<std::string> categories;
  size_t start = 0;
  // The test includes start equal to the size, which is where a trailing comma leads. With "a,"
  // the second pass starts at 2, finds an empty piece and sets start to 3, which ends the loop.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    std::string piece = text.substr(start, comma - start);
    const size_t first = piece.find_first_not_of(" \t");
    if (first != std::string::npos)
      categories.push_back(piece.substr(first, piece.find_last_not_of(" \t") - first + 1));
    start = comma + 1;
  }
  return categories;
}

// Sets only what the dialog asks for; the other descriptor members keep their defaults and are
// left to the caller.
CProjectTemplateInfo TemplateDescriptorFrom(const STemplateInfo& values) {
  CProjectTemplateInfo info;
  info.Name = values.Name;
  info.Author = values.Author;
  info.Contact = values.Contact;
  info.Web = values.Web;
  info.Copyright = values.Copyright;
  info.Description = values.Desc;
  info.Thumbnail = values.Picture;
  info.Categories = SplitTemplateCategories(values.Categories);
  info.InAllCategories = 0;
  return info;
}

namespace {

// Indexed by Field, so the rows must stay in the order of that enum; a swapped row would put one
// field's text under another's label.
const struct {
  int id;
  const char* label;
} kFieldControls[CTemplateInfoDlg::kFieldCount] = {
    {CTemplateInfoDlg::IDC_NAME, "Template &name:"},
    {CTemplateInfoDlg::IDC_SCREENSHOT, "&Screenshot:"},
    {CTemplateInfoDlg::IDC_AUTHOR, "&Author:"},
    {CTemplateInfoDlg::IDC_CATEGORIES, "C&ategories:"},
    {CTemplateInfoDlg::IDC_CONTACT, "C&ontact:"},
    {CTemplateInfoDlg::IDC_COPYRIGHT, "Cop&yright:"},
    {CTemplateInfoDlg::IDC_WEB, "&Web site:"},
    {CTemplateInfoDlg::IDC_DESCRIPTION, "&Description:"},
};

}  // namespace

CTemplateInfoDlg::CTemplateInfoDlg(wxWindow* parent)
    : wxDialog(parent, IDD, "Template Information", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
  auto* grid = new wxFlexGridSizer(3, 6, 6);
  grid->AddGrowableCol(1);
  // Each pass adds exactly three cells: label, edit, and the browse button or an empty spacer.
  // Without the spacer the next label would slip into the third column.
  for (int f = 0; f < kFieldCount; ++f) {
    const bool multi = f == kDescription;
    grid->Add(new wxStaticText(this, wxID_ANY, kFieldControls[f].label), 0,
              multi ? wxALIGN_TOP : wxALIGN_CENTER_VERTICAL);
    m_edits[f] =
        new wxTextCtrl(this, kFieldControls[f].id, wxEmptyString, wxDefaultPosition,
                       multi ? wxSize(360, 90) : wxSize(360, -1), multi ? wxTE_MULTILINE : 0);
    grid->Add(m_edits[f], 1, wxEXPAND);
    if (f == kScreenshot) {
      auto* browse = new wxBitmapButton(
          this, IDC_BROWSE,
          wxArtProvider::GetBitmap(wxART_FILE_OPEN, wxART_BUTTON, wxSize(16, 16)));
      browse->SetToolTip("Browse for a picture");
      grid->Add(browse, 0, wxALIGN_CENTER_VERTICAL);
    } else {
      grid->AddSpacer(0);
    }
  }
  // Each field fills one grid row, so the field number is also the row number, and the description
  // takes the spare height.
  grid->AddGrowableRow(kDescription);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(grid, 1, wxEXPAND | wxALL, 10);
  top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL | wxHELP), 0,
           wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
  SetSizerAndFit(top);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { Browse(); }, IDC_BROWSE);
  // The event is not skipped, so the dialog's own OK handling does not run and a refused name
  // keeps the dialog open.
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent&) {
        if (Accept()) EndModal(wxID_OK);
      },
      wxID_OK);
  const auto help = [] {
    if (g_pDesignDoc) g_pDesignDoc->EditorHooks().ShowHelpTopic("PROJECT_TEMPLATE_INFORMATION");
  };
  Bind(
      wxEVT_BUTTON, [help](wxCommandEvent&) { help(); }, wxID_HELP);
  Bind(wxEVT_CHAR_HOOK, [help](wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_F1) help();
    // Skipped for every key, F1 included, so that typing and navigation still reach the controls.
    e.Skip();
  });
}

void CTemplateInfoDlg::SetFrom(const STemplateInfo& info) {
  m_fields[kName] = info.Name;
  m_fields[kScreenshot] = info.Picture;
  m_fields[kAuthor] = info.Author;
  m_fields[kCategories] = info.Categories;
  m_fields[kContact] = info.Contact;
  m_fields[kCopyright] = info.Copyright;
  m_fields[kWeb] = info.Web;
  m_fields[kDescription] = info.Desc;
  ShowFields();
}

// Reads the stored strings, not the controls: text typed since the last TakeEdits is not included.
// Accept takes the edits, so the values are current after OK.
void CTemplateInfoDlg::CopyTo(STemplateInfo& info) const {
  info.Name = m_fields[kName];
  info.Picture = m_fields[kScreenshot];
  info.Author = m_fields[kAuthor];
  info.Categories = m_fields[kCategories];
  info.Contact = m_fields[kContact];
  info.Copyright = m_fields[kCopyright];
  info.Web = m_fields[kWeb];
  info.Desc = m_fields[kDescription];
}

void CTemplateInfoDlg::TakeEdits() {
  for (int f = 0; f < kFieldCount; ++f)
    m_fields[f] = m_edits[f]->GetValue().ToStdString(wxConvUTF8);
}

// ChangeValue sets the text without sending a text event, unlike SetValue.
void CTemplateInfoDlg::ShowFields() {
  for (int f = 0; f < kFieldCount; ++f) m_edits[f]->ChangeValue(wxString::FromUTF8(m_fields[f]));
}

// The fields are public and may have been written directly, so the controls are filled again just
// before the dialog appears.
int CTemplateInfoDlg::ShowModal() {
  ShowFields();
  m_edits[kName]->SetFocus();
  CentreOnOwner(*this);
  return wxDialog::ShowModal();
}

// The edits are taken first because ShowFields at the end rewrites all the controls; without that,
// text typed in the other fields would be lost.
void CTemplateInfoDlg::Browse() {
  TakeEdits();
  wxFileDialog dlg(
      this, "Select Screenshot", wxEmptyString, wxEmptyString,
      "All Graphic Formats|*.bmp;*.jpg;*.pcx;*.png;*.tga;*.tif;*.wmf;*.apm;*.emf;*.psd;*.pcd|"
      "Adobe Photoshop (*.psd)|*.psd|Aldus Placeable Metafile (*.apm)|*.apm|Joint Photographics "
      "Expert Group (*.jpg)|*.jpg|Kodak Photo-CD (*.pcd)|*.pcd|PC Paintbrush (*.pcx)|*.pcx|"
      "Portable Network Graphics (*.png)|*.png|Tagged Image File Format (*.tif)|*.tif|Truevision "
      "Targa (*.tga)|*.tga|Windows Bitmap (*.bmp)|*.bmp|Windows Enhanced Metafile (*.emf)|*.emf|"
      "Windows Metafile (*.wmf)|*.wmf|All Files (*.*)|*",
      wxFD_OPEN | wxFD_FILE_MUST_EXIST);
  if (dlg.ShowModal() != wxID_OK) return;
  m_fields[kScreenshot] = dlg.GetPath().ToStdString(wxConvUTF8);
  ShowFields();
}

// The typed texts are stored even when the name is refused. The empty name is tested first so that
// it gets its own message, and after either message the focus returns to the name.
bool CTemplateInfoDlg::Accept() {
  TakeEdits();
  const std::string& name = m_fields[kName];
  const char* refusal = name.empty()                ? "Enter a template name."
                        : !IsValidProjectName(name) ? kTemplateNameCharsMessage
                                                    : nullptr;
  if (!refusal) return true;
  platform::ShowMessageBox(refusal, platform::MessageButtons::Ok, platform::MessageIcon::Warning,
                           "Notice", this);
  m_edits[kName]->SetFocus();
  return false;
}
