/*
 * Defines the dialog's pages, most of them as tables of rows, and runs the dialog from loading to
 * commit. A row joins a caption and a kind of control to a CPrefsField, a get and set pair for one
 * member of the preferences. CPrefsTablePage turns rows into controls when its window is built and
 * writes them back in TakeValues; four derived pages add controls of their own through
 * AddExtraControls. The pages share one staged CAppPreferences, which has to outlive them.
 * RunPreferencesDialog loads that copy, registers the pages, runs the dialog and commits to the
 * live preferences when it ends with OK.
 */
#include "settings/prefs/PrefsPages.h"

#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/editlbox.h>
#include <wx/filedlg.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "document/AppPreferences.h"
#include "foundation/ComponentInfo.h"
#include "platform/framework/Prompt.h"
#include "resources/ShellFolderDialog.h"
#include "settings/prefs/PreferencesDlg.h"

namespace {

using P = CAppPreferences;

// Carries an integer member through int in both directions. Colours are uint32_t members, and the
// casts keep their bits even when the top bit makes the int negative.
template <class T>
CPrefsField Field(T P::*m) {
  return {[m](const P& p) { return static_cast<int>(p.*m); },
          [m](P& p, int v) { p.*m = static_cast<T>(v); }};
}

template <class T>
CPrefsField GridField(T CGridSettings::*m) {
  return {[m](const P& p) { return static_cast<int>(p.GridSettings.*m); },
          [m](P& p, int v) { p.GridSettings.*m = static_cast<T>(v); }};
}

// The preferences keep these numbers as decimal texts.
CPrefsField NumberText(std::string P::*m) {
  // strtol stops at the first character that is no digit, so a stored "650 MB" reads as 650 and a
  // text without a leading number as 0. Writing stores the bare number.
  return {[m](const P& p) { return static_cast<int>(std::strtol((p.*m).c_str(), nullptr, 10)); },
          [m](P& p, int v) { p.*m = std::to_string(v); }};
}

// enabledBy is the position, in the same page's list, of the row that switches this one on; -1
// means no such row. Moving or inserting rows in a page means checking these positions.
CPrefsRow Check(std::string label, CPrefsField f, int enabledBy = -1) {
  CPrefsRow r;
  r.kind = CPrefsRow::Check, r.label = std::move(label), r.field = std::move(f);
  r.enabledBy = enabledBy;
  return r;
}

// validated decides whether min and max also bind typed text. When false they limit just the spin
// arrows: the backup "Every:" field accepts a typed 500 although its arrows end at 300.
// enabledValue is the value the controlling row must show; the default 1 fits a ticked check box.
CPrefsRow Number(std::string label, CPrefsField f, int min, int max, bool validated,
                 std::string suffix = {}, int enabledBy = -1, int enabledValue = 1) {
  CPrefsRow r;
  r.kind = CPrefsRow::Number, r.label = std::move(label), r.field = std::move(f);
  r.min = min, r.max = max, r.validated = validated, r.suffix = std::move(suffix);
  r.enabledBy = enabledBy, r.enabledValue = enabledValue;
  return r;
}

CPrefsRow Colour(std::string label, CPrefsField f) {
  CPrefsRow r;
  r.kind = CPrefsRow::Colour, r.label = std::move(label), r.field = std::move(f);
  return r;
}

// An item's value is its position, so the order of the captions is part of what gets stored. A
// caption put in the middle would change the meaning of values already saved; add new ones at the
// end.
std::vector<std::pair<std::string, int>> Numbered(std::initializer_list<const char*> captions) {
  std::vector<std::pair<std::string, int>> items;
  for (const char* c : captions) items.emplace_back(c, static_cast<int>(items.size()));
  return items;
}

// items must not be empty, because BuildWindow looks at the first and last item when the stored
// value is not listed.
CPrefsRow Choice(std::string label, CPrefsField f, std::vector<std::pair<std::string, int>> items,
                 int enabledBy = -1) {
  CPrefsRow r;
  r.kind = CPrefsRow::Choice, r.label = std::move(label), r.field = std::move(f);
  r.items = std::move(items), r.enabledBy = enabledBy;
  return r;
}

CPrefsRow Radio(std::string label, CPrefsField f, std::vector<std::pair<std::string, int>> items) {
  CPrefsRow r;
  r.kind = CPrefsRow::Radio, r.label = std::move(label), r.field = std::move(f);
  r.items = std::move(items);
  return r;
}

// Red sits in the lowest byte: 0x00FF8040 gives red 64, green 128 and blue 255. The top byte is
// ignored here and comes back as zero from ToColorRef.
wxColour FromColorRef(uint32_t c) { return wxColour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
uint32_t ToColorRef(const wxColour& c) {
  return uint32_t(c.Red()) | uint32_t(c.Green()) << 8 | uint32_t(c.Blue()) << 16;
}

wxString W(const std::string& s) { return wxString::FromUTF8(s); }
std::string U(const wxString& s) { return s.ToStdString(wxConvUTF8); }

int IndexOf(const std::vector<std::pair<std::string, int>>& items, int value) {
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].second == value) return static_cast<int>(i);
  return -1;
}

}  // namespace

// ---- Table page ----

CPrefsTablePage::CPrefsTablePage(CAppPreferences& prefs, std::string helpTopic,
                                 std::vector<CPrefsRow> rows)
    : CSAPrefsSubDlg(std::move(helpTopic)), m_prefs(prefs), m_rows(std::move(rows)) {}

// Returns null until the page's window is built, since m_controls gets its rows there. item picks
// a button of a radio row and is ignored for other kinds; a number row gives its text field, not
// the arrows.
wxWindow* CPrefsTablePage::GetControl(size_t row, size_t item) const {
  if (row >= m_controls.size()) return nullptr;
  const Controls& c = m_controls[row];
  if (m_rows[row].kind == CPrefsRow::Radio)
    return item < c.radios.size() ? c.radios[item] : nullptr;
  return c.main;
}

// Walks the rows in order and keeps m_controls[i] in step with m_rows[i], which the later reads
// depend on. Values come from the staged preferences at this moment, so the page shows what they
// hold when it is first opened.
wxWindow* CPrefsTablePage::BuildWindow(wxWindow* parent) {
  auto* panel = new wxPanel(parent);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  auto* grid = new wxFlexGridSizer(2, 6, 8);
  grid->AddGrowableCol(1);
  // Sized once before the loop, so the reference c stays valid while controls are added. The event
  // handlers hold the index i instead.
  m_controls.assign(m_rows.size(), {});
  // Consecutive label-and-control rows share one grid; check boxes and radio groups break it.
  auto flushGrid = [&] {
    // A grid handed to the sizer belongs to it; an empty one was never handed over and has to be
    // deleted here. Afterwards grid is a fresh one, ready for the next row.
    if (grid->GetItemCount())
      sizer->Add(grid, 0, wxEXPAND | wxBOTTOM, 8);
    else
      delete grid;
    grid = new wxFlexGridSizer(2, 6, 8);
    grid->AddGrowableCol(1);
  };
  for (size_t i = 0; i < m_rows.size(); ++i) {
    const CPrefsRow& row = m_rows[i];
    Controls& c = m_controls[i];
    const int value = row.field.get(m_prefs);
    switch (row.kind) {
      case CPrefsRow::Check: {
        flushGrid();
        auto* box = new wxCheckBox(panel, wxID_ANY, W(row.label));
        box->SetValue(value != 0);
        box->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateEnabling(); });
        c.main = box;
        sizer->Add(box, 0, wxBOTTOM, 6);
        break;
      }
      case CPrefsRow::Number: {
        auto* label = new wxStaticText(panel, wxID_ANY, W(row.label));
        auto* line = new wxBoxSizer(wxHORIZONTAL);
        auto* edit = new wxTextCtrl(panel, wxID_ANY, wxString::Format("%d", value),
                                    wxDefaultPosition, wxSize(70, -1));
        auto* spin = new wxSpinButton(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                      wxSP_VERTICAL | wxSP_ARROW_KEYS);
        spin->SetRange(row.min, row.max);
        // The text shows the stored number as it is, while the arrows need one inside their range.
        // A stored 500 with a range of 1 to 300 shows 500, and the arrows start from 300.
        spin->SetValue(std::clamp(value, row.min, row.max));
        spin->Bind(wxEVT_SPIN, [edit](wxSpinEvent& e) {
          edit->ChangeValue(wxString::Format("%d", e.GetPosition()));
        });
        line->Add(edit, 0, wxALIGN_CENTER_VERTICAL);
        line->Add(spin, 0, wxEXPAND);
        c.labels.push_back(label);
        if (!row.suffix.empty()) {
          auto* suffix = new wxStaticText(panel, wxID_ANY, W(row.suffix));
          line->Add(suffix, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
          c.labels.push_back(suffix);
        }
        c.main = edit, c.spin = spin;
        grid->Add(label, 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(line, 0);
        break;
      }
      case CPrefsRow::Colour: {
        auto* label = new wxStaticText(panel, wxID_ANY, W(row.label));
        auto* picker =
            new wxColourPickerCtrl(panel, wxID_ANY, FromColorRef(static_cast<uint32_t>(value)));
        c.labels.push_back(label);
        c.main = picker;
        grid->Add(label, 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(picker, 0);
        break;
      }
      case CPrefsRow::Choice: {
        auto* label = new wxStaticText(panel, wxID_ANY, W(row.label));
        auto* choice = new wxChoice(panel, wxID_ANY);
        for (const auto& item : row.items) choice->Append(W(item.first));
        // With keepUnlisted, an unlisted value shows the first item and is kept on OK until the
        // author picks one. Otherwise a value below the first item's shows the first item and any
        // other the last: with values 0 to 4, a stored 7 shows the last item and TakeValues stores
        // 4, while -1 shows the first and stores 0.
        int index = IndexOf(row.items, value);
        if (index < 0)
          index =
              row.keepUnlisted
                  ? 0
                  : (value < row.items.front().second ? 0 : static_cast<int>(row.items.size()) - 1);
        choice->SetSelection(index);
        choice->Bind(wxEVT_CHOICE, [this, i](wxCommandEvent&) {
          // Set from the event alone; SetSelection above sends none, so touched means that the
          // author chose something.
          m_controls[i].touched = true;
          UpdateEnabling();
        });
        c.labels.push_back(label);
        c.main = choice;
        grid->Add(label, 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(choice, 0);
        break;
      }
      case CPrefsRow::Radio: {
        flushGrid();
        auto* box = new wxStaticBoxSizer(wxVERTICAL, panel, W(row.label));
        for (size_t k = 0; k < row.items.size(); ++k) {
          auto* radio =
              new wxRadioButton(box->GetStaticBox(), wxID_ANY, W(row.items[k].first),
                                wxDefaultPosition, wxDefaultSize, k == 0 ? wxRB_GROUP : 0);
          radio->Bind(wxEVT_RADIOBUTTON, [this, i](wxCommandEvent&) {
            m_controls[i].touched = true;
            UpdateEnabling();
          });
          c.radios.push_back(radio);
          box->Add(radio, 0, wxALL, 2);
        }
        // GTK always selects one button of a group: an unlisted value shows the first.
        const int index = IndexOf(row.items, value);
        if (!c.radios.empty()) c.radios[std::max(0, index)]->SetValue(true);
        sizer->Add(box, 0, wxEXPAND | wxBOTTOM, 8);
        break;
      }
    }
  }
  flushGrid();
  // flushGrid leaves a new empty grid that no sizer owns.
  delete grid;
  // Extra controls come below the rows and have to exist before UpdateEnabling, which ends by
  // calling UpdateExtraEnabling on them.
  AddExtraControls(panel, sizer);
  auto* outer = new wxBoxSizer(wxVERTICAL);
  outer->Add(sizer, 1, wxEXPAND | wxALL, 10);
  panel->SetSizer(outer);
  UpdateEnabling();
  return panel;
}

// Reads the control rather than the staged value for check boxes, choices and radio groups, so
// enabling follows the screen before OK. Number and colour rows fall to the default case and give
// the stored value, so they do not work as live switches for other rows.
int CPrefsTablePage::ShownValue(size_t i) const {
  const CPrefsRow& row = m_rows[i];
  const Controls& c = m_controls[i];
  switch (row.kind) {
    case CPrefsRow::Check:
      return static_cast<wxCheckBox*>(c.main)->GetValue() ? 1 : 0;
    case CPrefsRow::Choice: {
      const int sel = static_cast<wxChoice*>(c.main)->GetSelection();
      return sel >= 0 ? row.items[sel].second : row.field.get(m_prefs);
    }
    case CPrefsRow::Radio:
      for (size_t k = 0; k < c.radios.size(); ++k)
        if (c.radios[k]->GetValue()) return row.items[k].second;
      return row.field.get(m_prefs);
    default:
      return row.field.get(m_prefs);
  }
}

// Runs once at the end of BuildWindow and again after each click on a check box, choice or radio
// button. A disabled row keeps its content, and TakeValues still reads it.
void CPrefsTablePage::UpdateEnabling() {
  for (size_t i = 0; i < m_rows.size() && i < m_controls.size(); ++i) {
    const CPrefsRow& row = m_rows[i];
    if (row.enabledBy < 0 || static_cast<size_t>(row.enabledBy) >= m_rows.size()) continue;
    const bool on = ShownValue(row.enabledBy) == row.enabledValue;
    Controls& c = m_controls[i];
    if (c.main) c.main->Enable(on);
    if (c.spin) c.spin->Enable(on);
    for (wxWindow* w : c.labels) w->Enable(on);
    for (wxRadioButton* r : c.radios) r->Enable(on);
  }
  UpdateExtraEnabling();
}

// Goes over the rows twice: the first pass parses the number fields into numbers, indexed like
// m_rows, and the second writes to the staged preferences. The controls have to exist, which RunOK
// ensures by asking created pages alone.
bool CPrefsTablePage::TakeValues(std::string& message) {
  // Numbers first: a field that refuses leaves every value as it was.
  std::vector<int> numbers(m_rows.size(), 0);
  for (size_t i = 0; i < m_rows.size(); ++i) {
    const CPrefsRow& row = m_rows[i];
    if (row.kind != CPrefsRow::Number) continue;
    auto* edit = static_cast<wxTextCtrl*>(m_controls[i].main);
    std::optional<std::pair<int, int>> range;
    if (row.validated) range = std::make_pair(row.min, row.max);
    if (!ParseNumberField(U(edit->GetValue()), numbers[i], message, range)) {
      edit->SetFocus();
      edit->SelectAll();
      return false;
    }
  }
  for (size_t i = 0; i < m_rows.size(); ++i) {
    const CPrefsRow& row = m_rows[i];
    const Controls& c = m_controls[i];
    switch (row.kind) {
      case CPrefsRow::Number:
        row.field.set(m_prefs, numbers[i]);
        break;
      case CPrefsRow::Colour:
        row.field.set(
            m_prefs,
            static_cast<int>(ToColorRef(static_cast<wxColourPickerCtrl*>(c.main)->GetColour())));
        break;
      case CPrefsRow::Choice:
        // An unlisted value stays until the author picks an item.
        if (!row.keepUnlisted || c.touched || IndexOf(row.items, row.field.get(m_prefs)) >= 0)
          row.field.set(m_prefs, ShownValue(i));
        break;
      case CPrefsRow::Radio:
        // The first button shows for a value outside the group; the value stays unless the
        // author picks a button.
        if (c.touched || IndexOf(row.items, row.field.get(m_prefs)) >= 0)
          row.field.set(m_prefs, ShownValue(i));
        break;
      case CPrefsRow::Check:
        row.field.set(m_prefs, ShownValue(i));
        break;
    }
  }
  return true;
}

// ---- Folders ----

namespace {

struct SFolderField {
  const char* label;
  std::string P::*member;
  const char* message;
};
// The position in this table is also the index into m_edits, and the order decides which bad
// folder is reported first.
const SFolderField kFolderFields[3] = {
    {"Temporary files:", &P::TempFilesFolder, "You have specified an invalid Temporary folder."},
    {"Projects:", &P::ProjectBaseFolder, "You have specified an invalid Projects folder."},
    {"Preference files:", &P::PreferencesXMLLocation,
     "You have specified an invalid Preference files folder."},
};

}  // namespace

CPrefsFoldersPage::CPrefsFoldersPage(CAppPreferences& prefs)
    : CPrefsTablePage(prefs, "PREFERENCES_FOLDERS", {}) {}

void CPrefsFoldersPage::AddExtraControls(wxWindow* panel, wxSizer* sizer) {
  auto* grid = new wxFlexGridSizer(3, 6, 8);
  grid->AddGrowableCol(1);
  for (int i = 0; i < 3; ++i) {
    grid->Add(new wxStaticText(panel, wxID_ANY, kFolderFields[i].label), 0,
              wxALIGN_CENTER_VERTICAL);
    m_edits[i] = new wxTextCtrl(panel, wxID_ANY, W(m_prefs.*kFolderFields[i].member));
    grid->Add(m_edits[i], 1, wxEXPAND);
    auto* browse =
        new wxButton(panel, wxID_ANY, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    browse->SetToolTip("Browse for folder");
    browse->Bind(wxEVT_BUTTON, [this, i](wxCommandEvent&) {
      // The dialog is given the folder now in the text field, and a choice changes that field
      // alone; the staged value follows in TakeValues on OK.
      CShellFolderDialog dlg("Select Folder", U(m_edits[i]->GetValue()), m_edits[i]->GetParent(),
                             0x51);
      if (dlg.DoModal() == CShellFolderDialog::IDOK) m_edits[i]->SetValue(W(dlg.GetChosenFolder()));
    });
    grid->Add(browse, 0);
  }
  sizer->Add(grid, 0, wxEXPAND);
}

bool CPrefsFoldersPage::TakeValues(std::string& message) {
  for (int i = 0; i < 3; ++i) m_prefs.*kFolderFields[i].member = U(m_edits[i]->GetValue());
  return true;
}

// Checks the staged values, so TakeValues has to run first, as RunOK does. Stops at the first bad
// folder, with the table's message for it. Nothing is made on disk here, because a page asked
// later may still refuse.
bool CPrefsFoldersPage::ValidatePage(std::string& message) {
  for (int i = 0; i < 3; ++i)
    if (!IsUsableFolder(m_prefs.*kFolderFields[i].member)) {
      message = kFolderFields[i].message;
      m_edits[i]->SetFocus();
      return false;
    }
  return true;
}

// Makes the folders in table order and stops at the first that fails. IsUsableFolder passed each
// of them in the first round, but making one can still fail, for instance on a full disk.
bool CPrefsFoldersPage::CommitPage(std::string& message) {
  // Only now, once every page has accepted, so that Cancel leaves the disk as it was.
  for (int i = 0; i < 3; ++i)
    if (!MakeFolder(m_prefs.*kFolderFields[i].member)) {
      message = kFolderFields[i].message;
      return false;
    }
  return true;
}

// ---- File associations ----

CPrefsFileAssocPage::CPrefsFileAssocPage(CAppPreferences& prefs)
    : CPrefsTablePage(prefs, "PREFERENCES_FILE_ASSOCIATIONS", {}) {}

void CPrefsFileAssocPage::AddExtraControls(wxWindow* panel, wxSizer* sizer) {
  sizer->Add(new wxStaticText(panel, wxID_ANY,
                              "External editors, one a line: extension=command line\n"
                              "(%1 in the command line stands for the file)"),
             0, wxBOTTOM, 4);
  m_pEdit =
      new wxTextCtrl(panel, 1910, W(m_prefs.MediaEditors.GetAssociationsText()), wxDefaultPosition,
                     wxSize(-1, 200), wxTE_MULTILINE | wxTE_DONTWRAP | wxHSCROLL);
  sizer->Add(m_pEdit, 1, wxEXPAND);
}

bool CPrefsFileAssocPage::TakeValues(std::string&) {
  wxString text = m_pEdit->GetValue();
  // The text form ends its lines with CR LF; the edit gives bare LF.
  text.Replace("\r\n", "\n");
  // The line above first reduces CR LF to LF; otherwise this step would turn an existing CR LF
  // into CR CR LF. Lines end the same way whichever form the control returned.
  text.Replace("\n", "\r\n");
  m_strText = U(text);
  return true;
}

bool CPrefsFileAssocPage::ValidatePage(std::string& message) {
  // Parses into m_parsed, not into the staged list, so a refused text leaves the staged
  // associations alone. The accepted result waits there for OnOK.
  return ParseAssociationsText(m_strText, m_parsed, message);
}

void CPrefsFileAssocPage::OnOK() {
  m_prefs.MediaEditors.Associations = std::move(m_parsed.Associations);
  m_parsed.Clear();
}

// ---- Updates ----

std::function<bool(wxWindow*)>& ConnectionSettingsOpener() {
  // Kept in one static object returned by reference, so a caller can put another opener in its
  // place. An opener returns false when it could open nothing.
  static std::function<bool(wxWindow*)> opener = [](wxWindow* parent) {
    return CInternetOptionsUtil::ShowInternetOptions(parent);
  };
  return opener;
}

// The first check box has to stay row 0: the two rows after it name it in enabledBy, and
// UpdateExtraEnabling reads it by position for the connection button.
CPrefsUpdatesPage::CPrefsUpdatesPage(CAppPreferences& prefs)
    : CPrefsTablePage(
          prefs, "PREFERENCES_UPDATES",
          {Check("Check for updates periodically", Field(&P::UpdateEnabled)),
           Number("Every:", Field(&P::Frequency), 1, 99, false, "days", 0),
           Check("Check without showing the update window", Field(&P::HideInterface), 0)}) {}

void CPrefsUpdatesPage::AddExtraControls(wxWindow* panel, wxSizer* sizer) {
  auto* button = new wxButton(panel, IDC_CONNECTION, "Connection Settings...");
  // The desktop theme's network picture, where the theme has one.
  const wxBitmap picture =
      wxArtProvider::GetBitmap("network-workgroup", wxART_BUTTON, wxSize(16, 16));
  if (picture.IsOk()) {
    button->SetBitmap(picture);
    button->SetBitmapMargins(6, 0);
  }
  button->SetToolTip("Configure connection settings");
  button->Bind(wxEVT_BUTTON, [panel](wxCommandEvent&) {
    auto& open = ConnectionSettingsOpener();
    if (open && open(panel)) return;
    platform::ShowMessageBox("This desktop has no network connection settings to open.",
                             platform::MessageButtons::Ok, platform::MessageIcon::Information,
                             "Connection Settings", panel);
  });
  m_pConnection = button;
  sizer->Add(button, 0, wxTOP, 6);
}

void CPrefsUpdatesPage::UpdateExtraEnabling() {
  // m_pConnection is set when the window is built. This runs at the end of UpdateEnabling, so the
  // button follows the first check box at each click.
  if (m_pConnection) m_pConnection->Enable(ShownValue(0) != 0);
}

// ---- Spell checker ----

CPrefsSpellCheckerPage::CPrefsSpellCheckerPage(CAppPreferences& prefs)
    : CPrefsTablePage(
          prefs, "PREFERENCES_SPELL_CHECKER",
          {Check("Check spelling as you type", Field(&P::CheckAsYouTyped)),
           Check("Always suggest corrections", Field(&P::AlwaysSuggestCorrections)),
           Check("Suggest from main dictionaries only", Field(&P::SuggestFromMainDictionariesOnly)),
           Check("Ignore words in UPPERCASE", Field(&P::IgnoreWordsInUppercase)),
           Check("Ignore words with numbers", Field(&P::IgnoreWordsWithNumbers)),
           Check("Ignore Internet and file addresses", Field(&P::IgnoreInternetAddresses)),
           Check("Capitalize first letter of sentences", Field(&P::CapitalizeSentences)),
           Check("Correct TWo INitial CApitals", Field(&P::CorrectTwoInitialCaps))}) {}

void CPrefsSpellCheckerPage::AddExtraControls(wxWindow* panel, wxSizer* sizer) {
  auto* line = new wxBoxSizer(wxHORIZONTAL);
  line->Add(new wxStaticText(panel, wxID_ANY, "Custom dictionary:"), 0,
            wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  m_pCustom = new wxTextCtrl(panel, 1781, W(m_prefs.LastCustDict));
  line->Add(m_pCustom, 1, wxEXPAND);
  auto* browse = new wxButton(panel, 1782, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  browse->SetToolTip("Find a custom dictionary on your system");
  browse->Bind(wxEVT_BUTTON, [this, panel](wxCommandEvent&) {
    wxFileDialog dlg(panel, "Open", "", "*.dic",
                     "Custom Dictionary Files (*.dic)|*.dic|All files (*.*)|*.*",
                     wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dlg.ShowModal() == wxID_OK) m_pCustom->SetValue(dlg.GetPath());
  });
  line->Add(browse, 0);
  sizer->Add(line, 0, wxEXPAND | wxBOTTOM, 8);

  m_pList =
      new wxEditableListBox(panel, 1784, "Dictionary Paths", wxDefaultPosition, wxSize(-1, 120),
                            wxEL_ALLOW_NEW | wxEL_ALLOW_EDIT | wxEL_ALLOW_DELETE);
  wxArrayString items;
  for (const std::string& d : SortedDictionaries(m_prefs.Dictionaries)) items.Add(W(d));
  m_pList->SetStrings(items);
  // New entries are chosen as files; Hunspell reads ".dic" files with their ".aff" beside them.
  m_pList->GetNewButton()->Bind(wxEVT_BUTTON, [this, panel](wxCommandEvent&) {
    // The event is not skipped, so the list box does not also start a new blank entry of its own.
    wxFileDialog dlg(panel, "Open", "", "", "Dictionary Files (*.dic)|*.dic|All files (*.*)|*.*",
                     wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dlg.ShowModal() != wxID_OK) return;
    // Starts from what the control holds now, so entries edited or deleted since the page opened
    // stay that way. The new path is added, the whole list sorted again and put back; a path
    // chosen twice appears twice.
    wxArrayString now;
    m_pList->GetStrings(now);
    now.Add(dlg.GetPath());
    std::vector<std::string> list;
    for (const wxString& s : now) list.push_back(U(s));
    wxArrayString sorted;
    for (const std::string& d : SortedDictionaries(list)) sorted.Add(W(d));
    m_pList->SetStrings(sorted);
  });
  sizer->Add(m_pList, 1, wxEXPAND);
}

bool CPrefsSpellCheckerPage::TakeValues(std::string& message) {
  if (!CPrefsTablePage::TakeValues(message)) return false;
  m_prefs.LastCustDict = U(m_pCustom->GetValue());
  return true;
}

// Writes the list once all created pages have committed, so a refused OK leaves the staged
// dictionaries as loaded. Sorting runs again because entries may have been retyped in place, and
// entries left empty are dropped.
void CPrefsSpellCheckerPage::OnOK() {
  wxArrayString items;
  m_pList->GetStrings(items);
  std::vector<std::string> list;
  for (const wxString& s : items) list.push_back(U(s));
  m_prefs.Dictionaries = SortedDictionaries(std::move(list));
}

// ---- The pages ----

namespace {

// The order has to match the push_back order in the constructor and the kParents table in
// Register, as all three are read by the same index.
const char* const kCaptions[CPreferencesPages::kCount] = {"Build",
                                                          "Document",
                                                          "Environment",
                                                          "Guidelines",
                                                          "Grid",
                                                          "Project Size",
                                                          "Rulers",
                                                          "Folders",
                                                          "Drag and Drop",
                                                          "Drop on Page",
                                                          "Drop on Object",
                                                          "File Associations",
                                                          "Resource Preview",
                                                          "Script Editor",
                                                          "Spell Checker",
                                                          "Startup",
                                                          "Updates"};

std::unique_ptr<CSAPrefsSubDlg> Table(P& p, const char* topic, std::vector<CPrefsRow> rows) {
  return std::make_unique<CPrefsTablePage>(p, topic, std::move(rows));
}

// The three answers share the values 0, 1 and 2 in each drop setting that uses them; just the
// caption of 0 differs.
std::vector<std::pair<std::string, int>> Decisions(const char* first) {
  return {{first, 0}, {"Ignore", 1}, {"Ask me what to do", 2}};
}

CPrefsRow KeepUnlisted(CPrefsRow row) {
  // Meant for values outside the list that must survive OK. A stored write speed of 52 shows as
  // "Ask" but stays 52 until the author picks a speed.
  row.keepUnlisted = true;
  return row;
}

}  // namespace

const char* CPreferencesPages::Caption(int index) {
  return index >= 0 && index < kCount ? kCaptions[index] : "";
}

// Adds the pages in the order of kCaptions. The numbers at the end of some rows are enabledBy
// positions, counted from 0 within that page.
CPreferencesPages::CPreferencesPages(CAppPreferences& p) {
  m_pages.push_back(Table(
      p, "PREFERENCES_BUILD",
      {Check("Confirm before previewing", Field(&P::PreviewConfirm)),
       Check("Minimize the designer while previewing", Field(&P::PreviewMinimize)),
       Check("Preview even when the build has warnings", Field(&P::PreviewIgnoreWarnings)),
       Check("Show the debug window in previews", Field(&P::AutoDebugPreview)),
       Check("Remove unused resources before publishing", Field(&P::CleanResourcesAtPublish)),
       KeepUnlisted(Choice("CD/DVD write speed:", Field(&P::CDWriteSpeed), WriteSpeedChoices()))}));
  // Here 1 means the second row, the automatic backup check box, so the interval and the number of
  // copies are greyed out while it is off.
  m_pages.push_back(Table(
      p, "PREFERENCES_DOCUMENT",
      {Check("Confirm before reverting to the saved file", Field(&P::FileRevertShowConfirmation)),
       Check("Save a backup copy automatically", Field(&P::AutoSaveEnabled)),
       Number("Every:", Field(&P::AutoSaveInterval), 1, 300, false, "minutes", 1),
       Number("Keep:", Field(&P::AutoSavePurgeLevel), 1, 300, false, "backup files", 1),
       Number("Undo levels:", Field(&P::UndoRedoLevels), 0, 300, false)}));
  m_pages.push_back(
      Table(p, "PREFERENCES_ENVIRONMENT",
            {Colour("Selected object border:", Field(&P::SelectedObjectBorderColor)),
             Colour("Selected grouped object border:", Field(&P::SelectedGroupedObjectBorderColor)),
             Colour("Locked object border:", Field(&P::LockedObjectBorderColor)),
             Colour("Page area background:", Field(&P::PageAreaBackground)),
             Colour("Page shadow:", Field(&P::PageAreaShadow)),
             Check("Show the page shadow", Field(&P::ShowPageShadow)),
             Choice("Menus and toolbars:", Field(&P::GUIPaintTheme),
                    Numbered({"Default", "Office 2000", "Office XP", "Office 2003", "Whidbey"})),
             Choice("Docking panes:", Field(&P::DockingPaneTheme),
                    Numbered({"Default", "Office", "Office 2003", "Grippered", "Visio", "Whidbey",
                              "Shortcut Bar 2003", "Explorer", "Visual Studio 2003"})),
             Choice("Property grid:", Field(&P::GridPaneTheme),
                    Numbered({"Default", "Office 2003", "Cool", "Simple", "Delphi", "Whidbey"}))}));
  m_pages.push_back(
      Table(p, "PREFERENCES_GUIDELINES",
            {Check("Show guidelines", Field(&P::GuidelinesVisible)),
             Check("Draw guidelines over the objects", Field(&P::GuidelinesDrawOnTop)),
             Number("Snap threshold:", Field(&P::GuidelineSnapThreshold), 0, 50, true, "pixels"),
             Colour("Page guideline:", Field(&P::PageGuidelineNormalColor)),
             Colour("Locked page guideline:", Field(&P::PageGuidelineLockedColor)),
             Colour("Project guideline:", Field(&P::ProjectGuidelineNormalColor)),
             Colour("Locked project guideline:", Field(&P::ProjectGuidelineLockedColor))}));
  // The snap corner depends on row 1, the snapping check box. Its values run clockwise from 0 for
  // top left to 7 for left. Both sizes are validated, so 1 and 201 are refused.
  m_pages.push_back(
      Table(p, "PREFERENCES_GRID",
            {Check("Show the grid", GridField(&CGridSettings::Show)),
             Check("Snap objects to the grid", GridField(&CGridSettings::Snap)),
             Choice("Snap corner:", GridField(&CGridSettings::SnapAlign),
                    Numbered({"Top Left", "Top", "Top Right", "Right", "Bottom Right", "Bottom",
                              "Bottom Left", "Left"}),
                    1),
             Colour("Cell colour:", GridField(&CGridSettings::CellColor)),
             Colour("Block colour:", GridField(&CGridSettings::BlockColor)),
             Number("Cell size:", GridField(&CGridSettings::CellSize), 2, 200, true, "pixels"),
             Number("Block size:", GridField(&CGridSettings::BlockSize), 2, 200, true, "cells"),
             Radio("Style", GridField(&CGridSettings::Style), Numbered({"Lines", "Dots"}))}));
  // "Custom size" is the eighth caption and so has the value 7, and the custom size field is
  // enabled while row 0 shows exactly that. A medium added before it would need a new number in
  // the field's row.
  m_pages.push_back(
      Table(p, "PREFERENCES_PROJECT_SIZE",
            {Radio("Target medium", Field(&P::TargetMediaType),
                   Numbered({"30 MB", "50 MB", "180 MB", "650 MB (CD)", "700 MB (CD)",
                             "4.3 GB (DVD, 4403 MB)", "4.7 GB (DVD, 4813 MB)", "Custom size"})),
             Number("Custom size:", NumberText(&P::CustomTargetSize), 0, 9999, false, "MB", 0, 7),
             Number("Warn at:", NumberText(&P::WarningPercentage), 0, 100, false,
                    "percent of the capacity")}));
  m_pages.push_back(Table(p, "PREFERENCES_RULERS",
                          {Check("Show rulers", Field(&P::RulerVisible)),
                           Colour("Background:", Field(&P::RulerBackground)),
                           Colour("Foreground:", Field(&P::RulerForeground)),
                           Colour("Selected objects:", Field(&P::RulerObjects))}));
  m_pages.push_back(std::make_unique<CPrefsFoldersPage>(p));
  m_pages.push_back(Table(
      p, "PREFERENCES_DRAG_AND_DROP",
      {Radio(
           "A file with the name of a resource already in the project",
           Field(&P::ResConflictAction),
           {{"Add it under a new name", 0}, {"Keep the newer file", 1}, {"Ask me what to do", 2}}),
       Radio("A script module dropped on the design view", Field(&P::DroppedModule),
             Decisions("Load it in the global functions"))}));
  // Rows 1 and 2, the threshold and the question, depend on the check box in row 0; the two radio
  // groups stand alone.
  m_pages.push_back(Table(
      p, "PREFERENCES_DROP_ON_PAGE",
      {Check("An image can become the page background", Field(&P::EnableIBB)),
       Number("From:", Field(&P::ThresholdPercent), 0, 100, false, "percent of the page size", 0),
       Check("Ask before making it the background", Field(&P::ShowPromptIBB), 0),
       Radio("A document dropped on a page", Field(&P::UnRecFileDropDecision),
             Decisions("Copy it to the project's documents folder")),
       Radio("An audio file dropped on a page", Field(&P::BackMusicDecision),
             Decisions("Make it the background music"))}));
  m_pages.push_back(
      Table(p, "PREFERENCES_DROP_ON_OBJECT",
            {Radio("An audio file dropped on an object", Field(&P::AddAudioLoadAction),
                   Decisions("Add an action that plays it On Click")),
             Radio("A document dropped on an object", Field(&P::AddFileOpenAction),
                   Decisions("Add an action that opens it On Click")),
             Radio("A page dropped on an object", Field(&P::AddPageJumpAction),
                   Decisions("Add an action that jumps to it On Click"))}));
  m_pages.push_back(std::make_unique<CPrefsFileAssocPage>(p));
  m_pages.push_back(Table(p, "PREFERENCES_RESOURCE_PREVIEW",
                          {Check("Play videos in the preview", Field(&P::PlayVideos)),
                           Check("Play audio in the preview", Field(&P::PlayAudio)),
                           Check("Show Flash objects live", Field(&P::LiveFlash))}));
  m_pages.push_back(Table(
      p, "PREFERENCES_SCRIPT_EDITOR",
      {Check("Double-click on an action line edits the action", Field(&P::DblClickEditsAction)),
       Check("Check the syntax before leaving a script", Field(&P::AutoSyntaxCheck)),
       Check("Confirm before cancelling changed scripts", Field(&P::ConfirmScriptCancel))}));
  m_pages.push_back(std::make_unique<CPrefsSpellCheckerPage>(p));
  m_pages.push_back(Table(p, "PREFERENCES_STARTUP",
                          {Radio("When the designer starts", Field(&P::StartupOption),
                                 {{"Show the Welcome screen", 0}, {"Open the last project", 1}})}));
  m_pages.push_back(std::make_unique<CPrefsUpdatesPage>(p));
}

// Has to run before Build, after which AddPage refuses. The dialog keeps pointers to the pages, so
// this object has to live longer than the dialog. Each parent stands before its children in the
// list; AddPage would turn a child away otherwise.
void CPreferencesPages::Register(CPreferencesDlg& dlg) {
  static constexpr int kParents[kCount] = {
      -1,        -1,        -1, kEnvironment, kEnvironment, kEnvironment, kEnvironment, -1, -1,
      kDragDrop, kDragDrop, -1, -1,           -1,           -1,           -1,           -1};
  for (int i = 0; i < kCount; ++i)
    dlg.AddPage(*m_pages[i], kCaptions[i], kParents[i] >= 0 ? m_pages[kParents[i]].get() : nullptr);
}

// Returns nothing, and leaves live and lastPage as they were, when the dialog ends with something
// other than OK. With OK, lastPage gets the page last picked in the tree, or startPage when none
// was picked, not one brought forward by a refusal.
std::optional<CPrefsChanges> RunPreferencesDialog(wxWindow* parent, CAppPreferences& live,
                                                  int startPage, int& lastPage) {
  // The pages show the file's values and edit a copy; live changes only on OK.
  CAppPreferences staged;
  staged.Load();
  // The order of these three objects matters: at the end the dialog is destroyed first, then the
  // pages it points to, then the staged copy they edit.
  CPreferencesPages pages(staged);
  CPreferencesDlg dlg(parent);
  dlg.SetTitle("Preferences");
  pages.Register(dlg);
  dlg.SetStartPage(startPage);
  dlg.Build();
  if (PreferencesDialogRunner()(dlg) != wxID_OK) return std::nullopt;
  lastPage = dlg.GetStartPage();
  // On the way to OK the pages put their lists into staged, so the commit takes them along with
  // the plain values. staged is used up by it: the associations are moved out.
  return CommitPreferences(staged, live, CAppPreferences::GetTodayJulianDay());
}
