/*
 * Lays out the Document Properties pages, the export file dialog and the guideline dialog, and
 * carries values between their controls and their public members. A caller sets the members before
 * the window is shown and reads them once it is accepted; the TransferData overrides, or DoModal
 * for the export dialog, do the copying in between. Text is UTF-8 in the members and becomes
 * wxString only at the controls. FillFileStats prepares the Statistics texts from the open
 * document and its file on disk. Help buttons and help events pass a topic name to the open
 * document's editor hooks.
 */
#include "shell/ShellDialogs.h"

#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "document/DesignDoc.h"
#include "foundation/FileEntry.h"
#include "foundation/Paths.h"
#include "foundation/ResizePropSheet.h"

namespace {

// W and U are the border between UTF-8 members and wx text; a direct cast would go through the
// user's locale and could spoil accented names.
wxString W(const std::string& s) { return wxString::FromUTF8(s); }
std::string U(const wxString& s) { return s.ToStdString(wxConvUTF8); }

// The hooks belong to the document, so with no project open a help request does nothing.
void ShowHelp(const char* topic) {
  if (g_pDesignDoc) g_pDesignDoc->EditorHooks().ShowHelpTopic(topic);
}

// Label and box rows that widen with the page.
wxTextCtrl* AddRow(wxWindow* page, wxFlexGridSizer* grid, const char* label, int id, long style) {
  // Each call adds two cells, label then box, which the two-column grid makes into one row. Row
  // numbers therefore follow the order of the AddRow calls.
  grid->Add(new wxStaticText(page, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT);
  // A multi-line box asks for 80 pixels of height; -1 leaves a single-line box at its natural
  // height.
  auto* box = new wxTextCtrl(page, id, "", wxDefaultPosition,
                             wxSize(320, style & wxTE_MULTILINE ? 80 : -1), style);
  grid->Add(box, 1, wxEXPAND);
  return box;
}

// Only column 1, the boxes, takes extra width. The page owns the outer sizer, and that owns the
// returned grid, so callers add to it but must not delete it.
wxFlexGridSizer* MakeGrid(wxWindow* page) {
  auto* grid = new wxFlexGridSizer(2, 6, 8);
  grid->AddGrowableCol(1);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(grid, 1, wxEXPAND | wxALL, 10);
  page->SetSizer(top);
  return grid;
}

}  // namespace

// ---- Document Properties pages ----

CFilePropGeneral::CFilePropGeneral(wxWindow* parent) : wxPanel(parent, IDD) {
  wxFlexGridSizer* grid = MakeGrid(this);
  AddRow(this, grid, "File:", IDC_FILE, wxTE_READONLY);
  AddRow(this, grid, "&Title:", IDC_TITLE, 0);
  AddRow(this, grid, "&Author:", IDC_AUTHOR, 0);
  AddRow(this, grid, "C&ompany:", IDC_COMPANY, 0);
  AddRow(this, grid, "Co&pyright:", IDC_COPYRIGHT, 0);
  AddRow(this, grid, "&URL:", IDC_URL, 0);
  AddRow(this, grid, "&Email:", IDC_EMAIL, 0);
  AddRow(this, grid, "Co&mments:", IDC_COMMENTS, wxTE_MULTILINE);
  // Rows count from 0: File is 0 and Comments, the eighth, is 7. Adding or moving a row above
  // Comments means changing this index, or another row gets the spare height.
  grid->AddGrowableRow(7);
  Bind(wxEVT_HELP, [](wxHelpEvent&) { ShowHelp("PROJECT_PROP_GENERAL"); });
}

// The cast is unchecked and callers use the result without a null test, so the id must be one the
// constructor gave to AddRow.
wxTextCtrl* CFilePropGeneral::Box(int id) const {
  return static_cast<wxTextCtrl*>(FindWindow(id));
}

bool CFilePropGeneral::TransferDataToWindow() {
  const std::pair<int, const std::string*> fields[] = {
      {IDC_FILE, &m_strFileName}, {IDC_TITLE, &m_strTitle},         {IDC_AUTHOR, &m_strAuthor},
      {IDC_COMPANY, &m_strCompany}, {IDC_COPYRIGHT, &m_strCopyright}, {IDC_URL, &m_strURL},
      {IDC_EMAIL, &m_strEmail},     {IDC_COMMENTS, &m_strComments}};
  // ChangeValue sets the text without sending a text event, which SetValue would send.
  for (const auto& [id, text] : fields) Box(id)->ChangeValue(W(*text));
  return true;
}

// The file name is left out because its box is read-only; the other seven fields are overwritten
// with what the boxes hold, empty text included.
bool CFilePropGeneral::TransferDataFromWindow() {
  const std::pair<int, std::string*> fields[] = {
      {IDC_TITLE, &m_strTitle},         {IDC_AUTHOR, &m_strAuthor}, {IDC_COMPANY, &m_strCompany},
      {IDC_COPYRIGHT, &m_strCopyright}, {IDC_URL, &m_strURL},       {IDC_EMAIL, &m_strEmail},
      {IDC_COMMENTS, &m_strComments}};
  for (const auto& [id, text] : fields) *text = U(Box(id)->GetValue());
  return true;
}

CFilePropStats::CFilePropStats(wxWindow* parent) : wxPanel(parent, IDD) {
  wxFlexGridSizer* grid = MakeGrid(this);
  AddRow(this, grid, "Size:", IDC_SIZE, wxTE_READONLY);
  AddRow(this, grid, "Created:", IDC_CREATED, wxTE_READONLY);
  AddRow(this, grid, "Modified:", IDC_MODIFIED, wxTE_READONLY);
  AddRow(this, grid, "Accessed:", IDC_ACCESSED, wxTE_READONLY);
  AddRow(this, grid, "Created with:", IDC_VERSION_CREATED, wxTE_READONLY);
  AddRow(this, grid, "Last saved with:", IDC_VERSION_SAVED, wxTE_READONLY);
  AddRow(this, grid, "Pages:", IDC_PAGES, wxTE_READONLY);
  AddRow(this, grid, "Objects:", IDC_OBJECTS, wxTE_READONLY);
  Bind(wxEVT_HELP, [](wxHelpEvent&) { ShowHelp("PROJECT_PROP_STATISTICS"); });
}

// Copies one way only: the boxes are read-only, so the page has no matching override to read them
// back.
bool CFilePropStats::TransferDataToWindow() {
  const std::pair<int, const std::string*> fields[] = {
      {IDC_SIZE, &m_strFileSize},           {IDC_CREATED, &m_strCreation},
      {IDC_MODIFIED, &m_strLastModification}, {IDC_ACCESSED, &m_strLastAccess},
      {IDC_VERSION_CREATED, &m_strVersionCreated}, {IDC_VERSION_SAVED, &m_strLastSavedVersion},
      {IDC_PAGES, &m_strPages},             {IDC_OBJECTS, &m_strObjects}};
  for (const auto& [id, text] : fields)
    static_cast<wxTextCtrl*>(FindWindow(id))->ChangeValue(W(*text));
  return true;
}

std::string FormatFileTime(std::time_t time) {
  std::tm tm{};
  localtime_r(&time, &tm);
  // With a four-digit year the longest result, such as "Wednesday, September 30, 2026 - 12:59:59
  // PM", has 43 characters, well inside the buffer.
  char text[128];
  // The C locale's names, whatever the user's locale: the page shows the same words as the
  // rest of the program.
  static const char* kDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                "Thursday", "Friday", "Saturday"};
  static const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                  "July",    "August",   "September", "October", "November",
                                  "December"};
  // Hours 0 and 12 both show as 12, told apart by AM and PM: 0 gives 12 AM, 12 gives 12 PM, and 13
  // gives 01 PM.
  const int hour12 = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
  // tm_wday counts from Sunday and tm_mon from January, both from 0, so the name tables must keep
  // that order. tm_year counts from 1900: 126 prints as 2026.
  std::snprintf(text, sizeof text, "%s, %s %02d, %d - %02d:%02d:%02d %s", kDays[tm.tm_wday],
                kMonths[tm.tm_mon], tm.tm_mday, tm.tm_year + 1900, hour12, tm.tm_min, tm.tm_sec,
                tm.tm_hour < 12 ? "AM" : "PM");
  return text;
}

void FillFileStats(const CDesignDoc& doc, CFilePropStats& page) {
  int objects = 0;
  for (int i = 0; i < doc.GetPageCount(); ++i) objects += int(doc.GetPage(i)->Objects.size());
  CFileStatus status;
  // A project without a path has no file to ask about. When this test fails the four file texts
  // are not cleared, so they keep what the page already held.
  if (!doc.GetPathName().empty() && GetFileStatusSafe(doc.GetPathName(), status)) {
    page.m_strFileSize = std::to_string(unsigned(status.size)) + " bytes";
    page.m_strCreation = FormatFileTime(status.ctime);
    page.m_strLastModification = FormatFileTime(status.mtime);
    page.m_strLastAccess = FormatFileTime(status.atime);
  }
  // These come from the document in memory, so they are filled without a file too, and the counts
  // include changes not saved yet.
  page.m_strVersionCreated = doc.m_docInfo.CreatedVersion;
  page.m_strLastSavedVersion = doc.m_docInfo.LastSavedVersion;
  page.m_strPages = std::to_string(doc.GetPageCount());
  page.m_strObjects = std::to_string(objects);
}

// ---- Export file dialog ----

namespace {

// A class of its own lets DoModal recognise the extra control by its type and read the box. It is
// a child of the file dialog and dies with it.
class CCleanBoxPanel : public wxPanel {
 public:
  explicit CCleanBoxPanel(wxWindow* parent, bool checked) : wxPanel(parent, 335) {
    m_pBox = new wxCheckBox(this, 1534, "&Clean unused resources before exporting");
    m_pBox->SetValue(checked);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(m_pBox, 0, wxALL, 4);
    SetSizerAndFit(sizer);
  }
  bool IsChecked() const { return m_pBox->GetValue(); }

 private:
  wxCheckBox* m_pBox;
};

// wx asks for the extra control through a plain function: the state goes through a static.
bool g_bCleanPreset = true;
wxWindow* CreateCleanBox(wxWindow* parent) { return new CCleanBoxPanel(parent, g_bCleanPreset); }

}  // namespace

CExportProjectFileDlg::CExportProjectFileDlg(wxWindow* parent, const std::string& folder,
                                             const std::string& name, int filterIndex)
    : m_pParent(parent), m_strFolder(folder), m_strName(name), m_nFilterIndex(filterIndex) {}

int CExportProjectFileDlg::DoModal() {
  wxFileDialog dlg(m_pParent, "Export Project", W(m_strFolder), W(m_strName),
                   "Project Archive (*.kwz)|*.kwz|Project Template (*.kwt)|*.kwt|All Files "
                   "(*.*)|*",
                   wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  // The member counts filters from 1 and wx from 0: 2 selects index 1, the template. A value
  // outside 1 to 3 falls back to the archive.
  dlg.SetFilterIndex(m_nFilterIndex >= 1 && m_nFilterIndex <= 3 ? m_nFilterIndex - 1 : 0);
  // Must be set before ShowModal, and again for each dialog, since the static is shared by all of
  // them.
  g_bCleanPreset = m_bCleanResources != 0;
  dlg.SetExtraControlCreator(&CreateCleanBox);
  // On cancel the path, the filter and the clean-resources choice stay as they were before the
  // call.
  if (dlg.ShowModal() != wxID_OK) return wxID_CANCEL;
  m_strPath = U(dlg.GetPath());
  // Back to counting from 1, which the extension choice below relies on: "plan" becomes "plan.kwt"
  // with filter 2, and "plan.kwz" with 1 or 3.
  m_nFilterIndex = dlg.GetFilterIndex() + 1;
  // A typed name without an extension takes the chosen type's.
  if (wxFileName(W(m_strPath)).GetExt().empty())
    m_strPath += m_nFilterIndex == 2 ? ".kwt" : ".kwz";
  // Without an extra control of our type the cast gives null and the caller's setting stands. The
  // box must be read here, while the dialog still exists.
  if (auto* box = dynamic_cast<CCleanBoxPanel*>(dlg.GetExtraControl()))
    m_bCleanResources = box->IsChecked() ? 1 : 0;
  return wxID_OK;
}

// ---- Guideline dialog ----

CGuidelineDlg::CGuidelineDlg(wxWindow* parent, bool addMode)
    : wxDialog(parent, IDD, addMode ? "Add Guideline" : "Guideline Properties"),
      m_bAddMode(addMode ? 1 : 0) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(this, wxID_ANY, "&Position:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  m_pPosition = new wxSpinCtrl(this, IDC_POSITION, "", wxDefaultPosition, wxSize(120, -1),
                               wxSP_ARROW_KEYS, kMinPosition, kMaxPosition, 0);
  row->Add(m_pPosition, 1);
  top->Add(row, 0, wxEXPAND | wxALL, 10);
  m_pProject = new wxCheckBox(this, IDC_PROJECT, "P&roject guideline (shown on every page)");
  m_pLocked = new wxCheckBox(this, IDC_LOCKED, "&Locked");
  top->Add(m_pProject, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
  top->Add(m_pLocked, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
  top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL | wxHELP), 0, wxEXPAND | wxALL, 10);
  SetSizerAndFit(top);
  // Centring comes after the fit because it depends on the final size.
  CentreOnOwner(*this);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    ShowHelp(m_bAddMode ? "ADD_GUIDELINE" : "GUIDELINE_PROPERTIES");
  }, wxID_HELP);
}

// wx calls this as the dialog is initialised, so values set in the members after that do not reach
// the controls.
bool CGuidelineDlg::TransferDataToWindow() {
  m_pPosition->SetValue(m_nPosition);
  m_pProject->SetValue(m_bProject != 0);
  m_pLocked->SetValue(m_bLocked != 0);
  m_pPosition->SetFocus();
  return true;
}

bool CGuidelineDlg::TransferDataFromWindow() {
  // The spin control keeps its value inside the range; a typed value outside it is refused.
  long typed = 0;
  // GetTextValue gives the text as typed, while GetValue gives a number already held inside the
  // range and would hide an entry such as 6000.
  const wxString text = m_pPosition->GetTextValue();
  // Typing 6000 brings the message; -5000 and 5000 themselves pass. Empty text or text that is no
  // whole number skips the test, and the control's own value is taken below.
  if (!text.empty() && text.ToLong(&typed) && (typed < kMinPosition || typed > kMaxPosition)) {
    wxMessageBox(wxString::Format("Please enter an integer between %d and %d.", kMinPosition,
                                  kMaxPosition),
                 GetTitle(), wxOK | wxICON_EXCLAMATION, this);
    // Returning false keeps the dialog open after OK, with the members still unchanged.
    return false;
  }
  m_nPosition = m_pPosition->GetValue();
  m_bProject = m_pProject->GetValue() ? 1 : 0;
  m_bLocked = m_pLocked->GetValue() ? 1 : 0;
  return true;
}
