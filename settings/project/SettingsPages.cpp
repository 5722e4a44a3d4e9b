/*
 * Builds three pages of the project settings and moves their values between each page's m_values
 * and its controls, together with the number fields and the resource copying they rely on.
 * ShowValues fills the controls from m_values and ReadValues brings them back; the click handlers
 * call ReadValues(false) first, so that they work on what the controls hold now. ReadValues(true)
 * stops at the first number field that refuses its text. A file picked on the window page passes
 * through the copy log, which adds it to the project's resources and remembers new copies for
 * RemoveCopies.
 */
#include "settings/project/SettingsPages.h"

#include <filesystem>

#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "builder/ExeStamp.h"
#include "document/DesignDoc.h"
#include "foundation/Paths.h"
#include "platform/framework/Prompt.h"
#include "settings/project/ProjectSheets.h"

namespace fs = std::filesystem;

namespace {

// Compares the spelling only, after folding "." and ".." parts, so "res/./a.png" equals
// "res/a.png". The disk is not asked, so a link and its target count as different paths.
bool SamePath(const std::string& a, const std::string& b) {
  return fs::path(a).lexically_normal() == fs::path(b).lexically_normal();
}

// Gives UTF-8, the form the ShowValues methods expect when they turn stored texts back with
// FromUTF8.
std::string Text(const wxTextCtrl* edit) { return edit->GetValue().ToStdString(wxConvUTF8); }

// The lowest byte is red, then come green and blue: 0x00FF8040 gives red 0x40, green 0x80 and blue
// 0xFF. The top byte is ignored.
wxColour ToColour(uint32_t rgb) {
  return wxColour(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}
// The inverse of ToColour: red 0x40, green 0x80 and blue 0xFF pack to 0x00FF8040 again. Alpha is
// dropped and the top byte stays 0.
uint32_t FromColour(const wxColour& c) {
  return uint32_t(c.Red()) | uint32_t(c.Green()) << 8 | uint32_t(c.Blue()) << 16;
}

}  // namespace

// ---- Resource copies ----

bool CResourceCopyLog::AddFile(wxWindow* parent, const std::string& path, std::string& relative) {
  CProjectResourceManager& resources = m_doc.m_projectResources;
  // The copy goes to the type's folder under the file's own name unless one of that name is
  // there already; only a file that was not there before is the sheet's to take back.
  std::string plain;
  // True here, with plain left empty, stands for a file that already lies in a resource folder.
  // Such a file never enters the log, so RemoveCopies cannot delete it.
  bool existed = true;
  if (!resources.IsInResourceFolders(path)) {
    plain = resources.GetResourceFolderPath(resources.GetResourceTypeForFile(path)) + "/" +
            NameOfPath(path);
    std::error_code ec;
    // This has to be asked before AddFileToResources runs, because afterwards the new copy itself
    // would be found.
    existed = fs::exists(plain, ec);
  }
  if (!resources.AddFileToResources(path, relative)) {
    platform::ShowMessageBox("Failed to add file \"" + path + "\"\nto resources.\n\n" +
                                 resources.GetLastErrorText(),
                             platform::MessageButtons::Ok, platform::MessageIcon::Error, "Error",
                             parent);
    return false;
  }
  if (!plain.empty()) {
    const std::string full = resources.GetAbsolutePath(relative);
    // The file is logged if nothing was at the plain path before, or if the manager stored it
    // under another path. With an a.png already in the folder, a second a.png that ends up under a
    // new name is logged; if the result is the old path, the older file stays out of the log.
    if (!existed || !SamePath(full, plain)) m_copies.push_back(full);
  }
  return true;
}

bool CResourceCopyLog::ChooseAndAdd(wxWindow* parent, const std::string& type,
                                    const std::string& subFolder, std::string& relative) {
  std::vector<std::string> paths;
  const auto& choose = ProjectSheetHooks().chooseFiles;
  // A hook that is not set, a cancelled picker and an empty choice all end here without a message,
  // and relative keeps its old content.
  if (!choose || !choose(parent, type, subFolder, false, paths) || paths.empty()) return false;
  return AddFile(parent, paths.front(), relative);
}

void CResourceCopyLog::RemoveCopies() {
  std::error_code ec;
  // The error_code form does not throw, so one file that cannot be removed does not keep the
  // others from being tried. Clearing the list afterwards makes a second call do nothing.
  for (const std::string& path : m_copies) fs::remove(path, ec);
  m_copies.clear();
}

// ---- Number fields ----

void CNumberField::Create(wxWindow* parent, wxSizer* sizer, int minimum, int maximum, int width) {
  // The range is kept beside the spin button's own, because SetValue and GetValue test the text's
  // number against it.
  m_min = minimum;
  m_max = maximum;
  m_edit = new wxTextCtrl(parent, wxID_ANY, "", wxDefaultPosition, wxSize(width, -1));
  m_spin = new wxSpinButton(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
  m_spin->SetRange(minimum, maximum);
  // The edit's SetValue sends a text event, unlike ChangeValue, so a step of the spin button
  // reaches whoever listens to Edit(), such as MatchPreset on the window page. The handler holds
  // this field's address, so the field must not move after Create.
  m_spin->Bind(wxEVT_SPIN, [this](wxSpinEvent& e) {
    m_edit->SetValue(wxString::Format("%d", e.GetPosition()));
  });
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(m_edit, 0, wxALIGN_CENTER_VERTICAL);
  row->Add(m_spin, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
  sizer->Add(row, 0, wxALIGN_CENTER_VERTICAL);
}

// ChangeValue sends no text event, so values set by code do not set off the edit's listeners. A
// value outside the range is still shown as text, but the spin button keeps its old position.
void CNumberField::SetValue(int value) {
  m_edit->ChangeValue(wxString::Format("%d", value));
  if (value >= m_min && value <= m_max) m_spin->SetValue(value);
}

// A number that parses within the range also moves the spin button, so its next step starts from
// what was typed. Without validate the result is always true and the value may lie outside the
// range, so such callers must not rely on the limits.
bool CNumberField::GetValue(int& value, bool validate) const {
  if (ParseFieldInt(Text(m_edit), m_min, m_max, value)) {
    m_spin->SetValue(value);
    return true;
  }
  if (!validate) {
    // Unchecked reads take what the text holds; a text that is no number counts as 0.
    value = std::atoi(Text(m_edit).c_str());
    return true;
  }
  platform::ShowMessageBox(FieldRangeMessage(m_min, m_max), platform::MessageButtons::Ok,
                           platform::MessageIcon::Warning, "Kivra Workshop",
                           wxGetTopLevelParent(m_edit));
  // Selecting the whole text lets the next key replace the refused entry.
  m_edit->SetFocus();
  m_edit->SelectAll();
  return false;
}

void CNumberField::Enable(bool enable) {
  m_edit->Enable(enable);
  m_spin->Enable(enable);
}

// ---- Page base ----

CProjectSettingsPage::CProjectSettingsPage(wxWindow* parent, const char* helpTopic)
    : wxPanel(parent), m_helpTopic(helpTopic) {}

// The button comes without a handler or a place in a sizer; the caller supplies both.
wxBitmapButton* CProjectSettingsPage::MakeBrowseButton(wxWindow* parent) {
  auto* button = new wxBitmapButton(
      parent, wxID_ANY, wxArtProvider::GetBitmap(wxART_FILE_OPEN, wxART_BUTTON, wxSize(16, 16)));
  button->SetToolTip("Browse for file");
  return button;
}

// ---- Window page ----

CProjPropWindow::CProjPropWindow(wxWindow* parent, CResourceCopyLog& copies)
    : CProjectSettingsPage(parent, "PROJECT_SETTINGS_APPEARANCE"), m_copies(copies) {
  auto* top = new wxBoxSizer(wxVERTICAL);

  auto* general = new wxStaticBoxSizer(wxVERTICAL, this, "General");
  auto* titleRow = new wxBoxSizer(wxHORIZONTAL);
  titleRow->Add(new wxStaticText(general->GetStaticBox(), wxID_ANY, "Window &title:"), 0,
                wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  m_title = new wxTextCtrl(general->GetStaticBox(), wxID_ANY);
  titleRow->Add(m_title, 1, wxEXPAND);
  general->Add(titleRow, 0, wxEXPAND | wxALL, 4);

  // The box is nested in the General box, so its parent is that group's static box, and the
  // controls inside it in turn take dimsBox as parent.
  auto* dims = new wxStaticBoxSizer(wxVERTICAL, general->GetStaticBox(), "Dimensions");
  wxWindow* dimsBox = dims->GetStaticBox();
  auto* presetRow = new wxBoxSizer(wxHORIZONTAL);
  presetRow->Add(new wxStaticText(dimsBox, wxID_ANY, "&Size:"), 0,
                 wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  m_preset = new wxChoice(dimsBox, wxID_ANY);
  // The entries keep the order of kWindowPresets, because OnPresetChanged uses the selected
  // position as an index into that table.
  for (const SWindowPreset& p : kWindowPresets) m_preset->Append(p.text);
  presetRow->Add(m_preset, 1);
  dims->Add(presetRow, 0, wxEXPAND | wxALL, 4);
  auto* sizeRow = new wxBoxSizer(wxHORIZONTAL);
  sizeRow->Add(new wxStaticText(dimsBox, wxID_ANY, "&Width:"), 0,
               wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  m_width.Create(dimsBox, sizeRow, kMinWindowSide, kMaxWindowSide);
  sizeRow->AddSpacer(12);
  sizeRow->Add(new wxStaticText(dimsBox, wxID_ANY, "&Height:"), 0,
               wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  m_height.Create(dimsBox, sizeRow, kMinWindowSide, kMaxWindowSide);
  dims->Add(sizeRow, 0, wxALL, 4);
  general->Add(dims, 0, wxEXPAND | wxALL, 4);
  top->Add(general, 0, wxEXPAND | wxALL, 6);

  auto* middle = new wxBoxSizer(wxHORIZONTAL);
  auto* style = new wxStaticBoxSizer(wxVERTICAL, this, "Style");
  wxWindow* styleBox = style->GetStaticBox();
  const char* styleTexts[] = {"Standard window", "Border, no title bar", "Flat (no border)",
                              "Kiosk (full screen)", "Custom mask"};
  for (size_t i = 0; i < m_styles.size(); ++i) {
    // wxRB_GROUP on the first button starts a new group which the others join, so the style
    // buttons and the taskbar buttons exclude each other only among themselves. The position in
    // the array is the number stored in windowStyle.
    m_styles[i] = new wxRadioButton(styleBox, wxID_ANY, styleTexts[i], wxDefaultPosition,
                                    wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
    style->Add(m_styles[i], 0, wxALL, 2);
    m_styles[i]->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdateStyleControls(); });
  }
  auto* fillRow = new wxBoxSizer(wxHORIZONTAL);
  fillRow->Add(new wxStaticText(styleBox, wxID_ANY, "Fill colour:"), 0,
               wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 4);
  m_fill = new wxColourPickerCtrl(styleBox, wxID_ANY);
  fillRow->Add(m_fill);
  style->Add(fillRow, 0, wxALL, 2);
  auto* maskRow = new wxBoxSizer(wxHORIZONTAL);
  // Read-only, because the path must come from OnBrowseMask, which stores it in m_values itself;
  // ReadValues does not look at this text. The icon's text works the same way.
  m_mask = new wxTextCtrl(styleBox, wxID_ANY, "", wxDefaultPosition, wxSize(180, -1),
                          wxTE_READONLY);
  maskRow->Add(m_mask, 1, wxALIGN_CENTER_VERTICAL);
  m_maskBrowse = MakeBrowseButton(styleBox);
  maskRow->Add(m_maskBrowse, 0, wxLEFT, 4);
  style->Add(maskRow, 0, wxEXPAND | wxALL, 2);
  m_fitMask = new wxCheckBox(styleBox, wxID_ANY, "&Fit mask to window");
  style->Add(m_fitMask, 0, wxALL, 2);
  middle->Add(style, 1, wxEXPAND | wxRIGHT, 6);

  auto* right = new wxBoxSizer(wxVERTICAL);
  auto* options = new wxStaticBoxSizer(wxVERTICAL, this, "Options");
  m_resizable = new wxCheckBox(options->GetStaticBox(), wxID_ANY, "&Resizable");
  m_movable = new wxCheckBox(options->GetStaticBox(), wxID_ANY, "&Movable");
  m_onTop = new wxCheckBox(options->GetStaticBox(), wxID_ANY, "Always on &top");
  m_customIcon = new wxCheckBox(options->GetStaticBox(), wxID_ANY, "Custom &icon");
  for (wxWindow* w : {static_cast<wxWindow*>(m_resizable), static_cast<wxWindow*>(m_movable),
                      static_cast<wxWindow*>(m_onTop), static_cast<wxWindow*>(m_customIcon)})
    options->Add(w, 0, wxALL, 2);
  auto* iconRow = new wxBoxSizer(wxHORIZONTAL);
  m_icon = new wxTextCtrl(options->GetStaticBox(), wxID_ANY, "", wxDefaultPosition,
                          wxSize(150, -1), wxTE_READONLY);
  iconRow->Add(m_icon, 1, wxALIGN_CENTER_VERTICAL);
  m_iconBrowse = MakeBrowseButton(options->GetStaticBox());
  iconRow->Add(m_iconBrowse, 0, wxLEFT, 4);
  options->Add(iconRow, 0, wxEXPAND | wxALL, 2);
  right->Add(options, 0, wxEXPAND);
  auto* taskbar = new wxStaticBoxSizer(wxVERTICAL, this, "Taskbar");
  const char* taskTexts[] = {"Taskbar button", "System tray icon", "Hidden"};
  for (size_t i = 0; i < m_taskbar.size(); ++i) {
    m_taskbar[i] = new wxRadioButton(taskbar->GetStaticBox(), wxID_ANY, taskTexts[i],
                                     wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
    taskbar->Add(m_taskbar[i], 0, wxALL, 2);
  }
  right->Add(taskbar, 0, wxEXPAND | wxTOP, 6);
  middle->Add(right, 1, wxEXPAND);
  top->Add(middle, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
  SetSizer(top);

  m_preset->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnPresetChanged(); });
  // Both edits report each change, typed or spun, so the preset list follows the size at once.
  for (wxTextCtrl* edit : {m_width.Edit(), m_height.Edit()})
    edit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { MatchPreset(); });
  m_customIcon->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateIconControls(); });
  m_maskBrowse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowseMask(); });
  m_iconBrowse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowseIcon(); });
}

void CProjPropWindow::ShowValues() {
  // While this is set MatchPreset returns at once, so no preset is matched against a new width
  // beside an old height.
  m_bShowing = true;
  m_title->ChangeValue(wxString::FromUTF8(m_values.title));
  m_width.SetValue(m_values.width);
  m_height.SetValue(m_values.height);
  m_resizable->SetValue(m_values.resizable != 0);
  m_movable->SetValue(m_values.movable != 0);
  m_onTop->SetValue(m_values.alwaysOnTop != 0);
  for (size_t i = 0; i < m_styles.size(); ++i)
    m_styles[i]->SetValue(int(i) == m_values.windowStyle);
  m_fill->SetColour(ToColour(m_values.fillColor));
  m_mask->ChangeValue(wxString::FromUTF8(m_values.maskImage));
  m_fitMask->SetValue(m_values.fitMask != 0);
  m_customIcon->SetValue(m_values.customIcon != 0);
  m_icon->ChangeValue(wxString::FromUTF8(m_values.iconFile));
  for (size_t i = 0; i < m_taskbar.size(); ++i) m_taskbar[i]->SetValue(int(i) == m_values.taskbar);
  m_bShowing = false;
  MatchPreset();
  // The kept value must be the one just loaded before UpdateStyleControls hands it to
  // ApplyWindowStyle. Both update calls also read the controls back into m_values, so they have to
  // come after every control is filled; earlier they would overwrite the loaded values with old
  // control contents.
  m_nKeptResizable = m_values.resizable;
  UpdateStyleControls();
  UpdateIconControls();
}

// A refused width or height returns early, with the title already stored and the later fields
// still holding their former values. The mask and icon paths are not read here.
bool CProjPropWindow::ReadValues(bool validate) {
  m_values.title = Text(m_title);
  if (!m_width.GetValue(m_values.width, validate)) return false;
  if (!m_height.GetValue(m_values.height, validate)) return false;
  m_values.resizable = m_resizable->GetValue();
  m_values.movable = m_movable->GetValue();
  m_values.alwaysOnTop = m_onTop->GetValue();
  // The button that is on gives the number, so "Kiosk (full screen)" at position 3 stores 3. If
  // none is on, the stored style stays.
  for (size_t i = 0; i < m_styles.size(); ++i)
    if (m_styles[i]->GetValue()) m_values.windowStyle = int(i);
  m_values.fillColor = FromColour(m_fill->GetColour());
  m_values.fitMask = m_fitMask->GetValue();
  m_values.customIcon = m_customIcon->GetValue();
  for (size_t i = 0; i < m_taskbar.size(); ++i)
    if (m_taskbar[i]->GetValue()) m_values.taskbar = int(i);
  return true;
}

void CProjPropWindow::OnPresetChanged() {
  ReadValues(false);
  const int index = m_preset->GetSelection();
  // No selection, or an entry from kCustomWindowPreset on, leaves the typed size as it is.
  if (index < 0 || index >= kCustomWindowPreset) return;
  m_values.width = kWindowPresets[size_t(index)].width;
  m_values.height = kWindowPresets[size_t(index)].height;
  // These calls send no text event, so MatchPreset does not run between the two, when the new
  // width would still stand beside the old height.
  m_width.SetValue(m_values.width);
  m_height.SetValue(m_values.height);
}

void CProjPropWindow::MatchPreset() {
  if (m_bShowing) return;
  // The texts are read directly, without range check or message, since this runs on half-typed
  // numbers: typing 640 passes through 6 and 64.
  const int preset = MatchWindowPreset(std::atoi(Text(m_width.Edit()).c_str()),
                                       std::atoi(Text(m_height.Edit()).c_str()));
  // SetSelection sends no choice event, so this does not call OnPresetChanged and the typed size
  // is left alone.
  if (preset != m_preset->GetSelection()) m_preset->SetSelection(preset);
}

void CProjPropWindow::UpdateStyleControls() {
  // Has to be saved before ReadValues puts the new style in its place. Going from the standard
  // window to the kiosk gives previous 0 and windowStyle 3, and ApplyWindowStyle needs both.
  const int previous = m_values.windowStyle;
  ReadValues(false);
  ApplyWindowStyle(previous, m_values, m_nKeptResizable);
  const SWindowStyleEnabling e = WindowStyleEnabling(m_values.windowStyle);
  m_mask->Enable(e.mask);
  m_maskBrowse->Enable(e.mask);
  m_fitMask->Enable(e.mask);
  m_fill->Enable(e.fillColour);
  m_resizable->Enable(e.resizable);
  // Set after ApplyWindowStyle, so that the box shows the value left in m_values by the style
  // change and the next ReadValues does not bring back the old tick.
  m_resizable->SetValue(m_values.resizable != 0);
}

// Only the enabling follows the tick; iconFile keeps its path, so ticking the box again finds the
// earlier icon still there.
void CProjPropWindow::UpdateIconControls() {
  ReadValues(false);
  m_icon->Enable(m_values.customIcon != 0);
  m_iconBrowse->Enable(m_values.customIcon != 0);
}

void CProjPropWindow::OnBrowseMask() {
  ReadValues(false);
  std::string relative;
  // On Cancel or a failed add the former mask stays, both in m_values and in the text.
  if (!m_copies.ChooseAndAdd(this, "Images", "Window Masks", relative)) return;
  m_values.maskImage = relative;
  m_mask->ChangeValue(wxString::FromUTF8(relative));
}

void CProjPropWindow::OnBrowseIcon() {
  ReadValues(false);
  std::string relative;
  if (!m_copies.ChooseAndAdd(this, "Icons", "", relative)) return;
  m_values.iconFile = relative;
  m_icon->ChangeValue(wxString::FromUTF8(relative));
}

// ---- Version page ----

CProjPropVersionPage::CProjPropVersionPage(wxWindow* parent)
    : CProjectSettingsPage(parent, "PROJECT_SETTINGS_VERSION") {
  auto* top = new wxBoxSizer(wxVERTICAL);
  m_replace = new wxCheckBox(this, wxID_ANY, "&Replace version information");
  top->Add(m_replace, 0, wxALL, 8);
  auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "Version Information");
  wxWindow* box = group->GetStaticBox();
  // Everything that follows the replace tick is collected here, beginning with the box itself. The
  // number fields are no windows, so they cannot join the list and are enabled separately.
  m_dependents.push_back(box);
  auto* grid = new wxFlexGridSizer(2, 6, 8);
  grid->AddGrowableCol(1);
  // Each label fills the first of the grid's two columns, so exactly one item must be added after
  // it, or the later rows would shift.
  auto addLabel = [&](const char* text) {
    auto* label = new wxStaticText(box, wxID_ANY, text);
    m_dependents.push_back(label);
    grid->Add(label, 0, wxALIGN_CENTER_VERTICAL);
  };
  for (int row = 0; row < 2; ++row) {
    addLabel(row == 0 ? "File version:" : "Product version:");
    auto* parts = new wxBoxSizer(wxHORIZONTAL);
    auto& fields = row == 0 ? m_fileVer : m_productVer;
    for (CNumberField& f : fields) {
      f.Create(box, parts, 0, kMaxVersionPart, 56);
      parts->AddSpacer(6);
    }
    grid->Add(parts);
  }
  // The order is shared with m_texts and with the pointer tables in ShowValues and ReadValues; a
  // change in one place has to be made in all of them, or texts land in the wrong fields.
  const char* labels[] = {"Company name:", "Product name:",   "File description:", "Copyright:",
                          "Trademarks:",   "Private build:", "Special build:"};
  for (size_t i = 0; i < m_texts.size(); ++i) {
    addLabel(labels[i]);
    m_texts[i] = new wxTextCtrl(box, wxID_ANY);
    m_texts[i]->SetMaxLength(kMaxVersionText);
    m_dependents.push_back(m_texts[i]);
    grid->Add(m_texts[i], 1, wxEXPAND);
  }
  group->Add(grid, 1, wxEXPAND | wxALL, 6);
  top->Add(group, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  SetSizer(top);
  m_replace->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnReplaceVersionClicked(); });
}

void CProjPropVersionPage::ShowValues() {
  m_replace->SetValue(m_values.replace != 0);
  for (size_t i = 0; i < 4; ++i) {
    m_fileVer[i].SetValue(m_values.fileVer[i]);
    m_productVer[i].SetValue(m_values.productVer[i]);
  }
  const std::string* texts[] = {&m_values.company,   &m_values.productName,
                                &m_values.fileDescription, &m_values.copyright,
                                &m_values.trademarks, &m_values.privateBuild,
                                &m_values.specialBuild};
  for (size_t i = 0; i < m_texts.size(); ++i)
    m_texts[i]->ChangeValue(wxString::FromUTF8(*texts[i]));
  // Only the enabling: the warning belongs to a tick the author gives.
  for (wxWindow* w : m_dependents) w->Enable(m_values.replace != 0);
  for (size_t i = 0; i < 4; ++i) {
    m_fileVer[i].Enable(m_values.replace != 0);
    m_productVer[i].Enable(m_values.replace != 0);
  }
}

// The parts are checked in pairs, file version before product version at each position. A refusal
// returns before the seven texts are read, so these keep their former values until a later read
// succeeds.
bool CProjPropVersionPage::ReadValues(bool validate) {
  m_values.replace = m_replace->GetValue();
  for (size_t i = 0; i < 4; ++i) {
    if (!m_fileVer[i].GetValue(m_values.fileVer[i], validate)) return false;
    if (!m_productVer[i].GetValue(m_values.productVer[i], validate)) return false;
  }
  std::string* texts[] = {&m_values.company,   &m_values.productName, &m_values.fileDescription,
                          &m_values.copyright, &m_values.trademarks,  &m_values.privateBuild,
                          &m_values.specialBuild};
  for (size_t i = 0; i < m_texts.size(); ++i) *texts[i] = Text(m_texts[i]);
  return true;
}

// Reading first brings the new tick into m_values. The entered numbers and texts stay when the box
// is cleared; they are only greyed.
void CProjPropVersionPage::OnReplaceVersionClicked() {
  ReadValues(false);
  // Stamping is done by our own resource writer on any system; it only refuses engines that
  // are no PE image, which the build reports.
  const bool on = m_values.replace != 0;
  for (wxWindow* w : m_dependents) w->Enable(on);
  for (size_t i = 0; i < 4; ++i) {
    m_fileVer[i].Enable(on);
    m_productVer[i].Enable(on);
  }
}

// ---- Advanced page ----

CProjPropAdvanced::CProjPropAdvanced(wxWindow* parent)
    : CProjectSettingsPage(parent, "PROJECT_SETTINGS_ADVANCED") {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* memory = new wxStaticBoxSizer(wxVERTICAL, this, "Memory Management");
  const char* texts[] = {"&Automatic", "Maximum &speed", "&Conserve memory"};
  for (size_t i = 0; i < m_methods.size(); ++i) {
    m_methods[i] = new wxRadioButton(memory->GetStaticBox(), wxID_ANY, texts[i],
                                     wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
    memory->Add(m_methods[i], 0, wxALL, 3);
  }
  top->Add(memory, 0, wxEXPAND | wxALL, 8);
  auto* audio = new wxStaticBoxSizer(wxVERTICAL, this, "Audio");
  m_disableNTAudio = new wxCheckBox(audio->GetStaticBox(), wxID_ANY,
                                    "&Disable the audio engine on Windows NT 4.0");
  audio->Add(m_disableNTAudio, 0, wxALL, 3);
  top->Add(audio, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  SetSizer(top);
}

// The button at the stored number is switched on, so memoryMethod 1 shows "Maximum speed". The
// order of the labels in the constructor therefore defines the stored numbers.
void CProjPropAdvanced::ShowValues() {
  for (size_t i = 0; i < m_methods.size(); ++i)
    m_methods[i]->SetValue(int(i) == m_values.memoryMethod);
  m_disableNTAudio->SetValue(m_values.disableNTAudio != 0);
}

// The argument is unused, as radio buttons and a check box cannot hold a value out of range; the
// page never refuses to be left on its own account.
bool CProjPropAdvanced::ReadValues(bool) {
  for (size_t i = 0; i < m_methods.size(); ++i)
    if (m_methods[i]->GetValue()) m_values.memoryMethod = int(i);
  m_values.disableNTAudio = m_disableNTAudio->GetValue();
  return true;
}
