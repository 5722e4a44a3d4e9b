/*
 * Builds the Customize dialog, in which command shortcuts are edited and themes picked. Shortcut
 * edits gather in a CShortcutEditor working copy, which the keyboard page reads back after each
 * change. That copy reaches the live bindings only through Apply, which runs when the dialog
 * returns wxID_OK and the copy is marked as changed. Theme choices follow another path: they are
 * stored and applied as soon as they are picked, whichever button closes the dialog. Command ids,
 * labels and default keys come from the command table.
 */
#include "shell/CustomizeSheet.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <optional>
#include <set>

#include "document/AppPreferences.h"
#include "platform/framework/Prompt.h"
#include "shell/CommandBars.h"
#include "shell/CommandIds.h"
#include "shell/CommandTable.h"
#include "shell/MainFrame.h"

namespace {

// Parses key text into flags and key code, so that bindings compare by meaning and not by
// spelling. Empty or unparsable text gives nullopt, and two nullopts compare equal, which callers
// must allow for.
std::optional<std::pair<int, int>> ChordOf(const std::string& keys) {
  int flags = 0, key = 0;
  if (keys.empty() || !ParseKeys(keys, flags, key)) return std::nullopt;
  return std::pair{flags, key};
}

// Rejects whole ranges as well as unknown ids: in an entry covering 100 to 109, both 100 and 105
// fail because idLast is 109. A shortcut must stand for exactly one command.
bool IsSingleCommand(int id) {
  const CCommandEntry* e = FindCommand(id);
  return e && e->id == id && e->idLast == id && e->owner != CmdOwner::kUpdateOnly;
}

// Drops the mnemonic marks and then trailing dots and spaces, so "&Open..." becomes "Open". The
// result serves for display and for sorting.
std::string PlainLabel(const CCommandEntry& e) {
  std::string label;
  for (const char* p = e.label; *p; ++p)
    if (*p != '&') label += *p;
  while (!label.empty() && (label.back() == '.' || label.back() == ' ')) label.pop_back();
  return label;
}

}  // namespace

// ---- CShortcutEditor ----

CShortcutEditor::CShortcutEditor() {
  // The working copy holds one key per command; when a command has several bindings, the first one
  // listed is kept.
  for (const auto& b : KeyBindings())
    if (!m_keys.count(b.id)) m_keys[b.id] = b.keys;
}

std::string CShortcutEditor::KeysOf(int id) const {
  auto it = m_keys.find(id);
  return it == m_keys.end() ? std::string() : it->second;
}

// Scans by chord and returns 0 when nobody holds the key. The early return matters: without it an
// unparsable request would match an entry whose own text does not parse.
int CShortcutEditor::CommandOfKeys(const std::string& keys) const {
  const auto chord = ChordOf(keys);
  if (!chord) return 0;
  for (const auto& [id, text] : m_keys)
    if (ChordOf(text) == chord) return id;
  return 0;
}

// Keeps each chord with a single command by moving it: if A holds Ctrl+N and B is given it, A is
// left without a key. Range ids and unparsable text return false before anything changes, the
// changed flag included.
bool CShortcutEditor::Assign(int id, const std::string& keys) {
  if (!IsSingleCommand(id) || !ChordOf(keys)) return false;
  // The holder may be this same command; erasing it does no harm, since the next line puts it
  // back.
  if (const int holder = CommandOfKeys(keys)) m_keys.erase(holder);
  m_keys[id] = keys;
  m_bChanged = true;
  return true;
}

void CShortcutEditor::Remove(int id) {
  if (m_keys.erase(id)) m_bChanged = true;
}

// Resets the working copy only; the live bindings stay as they are until Apply. The copy counts as
// changed even if it already matched the defaults.
void CShortcutEditor::ResetAll() {
  m_keys.clear();
  for (const auto& b : DefaultKeyBindings())
    if (!m_keys.count(b.id)) m_keys[b.id] = b.keys;
  m_bChanged = true;
}

// Resets the live bindings first and then replays only the differences from the defaults. If
// Ctrl+N moved from its default command A to B, A is first set to "" and then B gets Ctrl+N.
void CShortcutEditor::Apply() const {
  ResetKeyBindings();
  std::set<int> ids;
  for (const auto& b : DefaultKeyBindings()) ids.insert(b.id);
  for (const auto& [id, keys] : m_keys) ids.insert(id);
  // Keys taken away first, so that no later assignment is undone by them.
  for (int id : ids)
    if (!m_keys.count(id) && !DefaultKeysOf(id).empty()) SetCommandKeys(id, "");
  // Comparing chords means that a default key merely spelled differently is not stored as a
  // change.
  for (const auto& [id, keys] : m_keys)
    if (ChordOf(keys) != ChordOf(DefaultKeysOf(id))) SetCommandKeys(id, keys);
  if (!SaveKeyBindings())
    platform::ShowMessageBox(
        "The keyboard shortcuts could not be saved; they are in force until "
        "the designer closes.",
        platform::MessageButtons::Ok, platform::MessageIcon::Warning, "Customize");
  // Runs after a failed save too, because the new bindings are already in force for this session.
  NotifyKeyBindingsChanged();
}

// Returns one category per main menu and then "All Commands". That one must stay last, because the
// keyboard page finds it by position.
std::vector<SShortcutCategory> ShortcutCategories() {
  std::vector<SShortcutCategory> categories;
  std::vector<int> all;
  for (const auto& menu : MainMenuDef()) {
    std::vector<int> ids;
    CollectMenuIds(menu.items, ids);
    SShortcutCategory c;
    wxString title = wxString::FromUTF8(menu.title);
    title.Replace("&", "");
    c.title = title.ToStdString(wxConvUTF8);
    for (int id : ids)
      if (IsSingleCommand(id) && std::find(c.commands.begin(), c.commands.end(), id) == c.commands.end())
        c.commands.push_back(id);
    all.insert(all.end(), c.commands.begin(), c.commands.end());
    categories.push_back(std::move(c));
  }
  // Commands that no menu carries (the Actions Report...) can be reached only by a key given
  // here.
  for (const CCommandEntry& e : CommandTable())
    if (IsSingleCommand(e.id) && !PlainLabel(e).empty()) all.push_back(e.id);
  // Sorting by id brings duplicates together, which std::unique needs; the second sort then puts
  // the list in label order.
  std::sort(all.begin(), all.end());
  all.erase(std::unique(all.begin(), all.end()), all.end());
  std::sort(all.begin(), all.end(), [](int a, int b) {
    // FindCommand cannot return null here, since each id in the list has passed IsSingleCommand.
    return PlainLabel(*FindCommand(a)) < PlainLabel(*FindCommand(b));
  });
  categories.push_back({"All Commands", all});
  return categories;
}

// Gives empty text for a modifier pressed alone, so holding Ctrl on the way to Ctrl+N does not
// count as a shortcut.
std::string KeyTextOf(int keyCode, int modifiers) {
  switch (keyCode) {
    case WXK_CONTROL:
    case WXK_SHIFT:
    case WXK_ALT:
    case WXK_WINDOWS_LEFT:
    case WXK_WINDOWS_RIGHT:
    case WXK_NONE: return {};
    default: break;
  }
  // Letters are folded to upper case, 'n' (110) to 'N' (78), so that both codes yield the same
  // text.
  if (keyCode >= 'a' && keyCode <= 'z') keyCode -= 'a' - 'A';
  return wxAcceleratorEntry(modifiers, keyCode).ToString().ToStdString(wxConvUTF8);
}

// ---- CShortcutsPage ----

CShortcutsPage::CShortcutsPage(wxWindow* parent)
    : wxPanel(parent, wxID_ANY), m_categories(ShortcutCategories()) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(new wxStaticText(this, wxID_ANY, "Category:"), 0, wxLEFT | wxTOP, 8);
  m_pCategory = new wxChoice(this, wxID_ANY);
  for (const auto& c : m_categories) m_pCategory->Append(wxString::FromUTF8(c.title));
  sizer->Add(m_pCategory, 0, wxEXPAND | wxALL, 8);
  sizer->Add(new wxStaticText(this, wxID_ANY, "Commands:"), 0, wxLEFT, 8);
  m_pCommands = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(320, 200));
  sizer->Add(m_pCommands, 1, wxEXPAND | wxALL, 8);
  m_pCurrent = new wxStaticText(this, wxID_ANY, "Current key: ");
  sizer->Add(m_pCurrent, 0, wxLEFT | wxRIGHT, 8);
  sizer->Add(new wxStaticText(this, wxID_ANY, "Press new shortcut key:"), 0, wxLEFT | wxTOP, 8);
  // Read-only stops normal editing, while wxWANTS_CHARS asks for keys such as Tab and Enter that
  // the dialog would otherwise take for navigation.
  m_pNewKey = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                             wxTE_READONLY | wxWANTS_CHARS);
  sizer->Add(m_pNewKey, 0, wxEXPAND | wxALL, 8);
  m_pAssignedTo = new wxStaticText(this, wxID_ANY, "");
  sizer->Add(m_pAssignedTo, 0, wxLEFT | wxRIGHT, 8);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  m_pAssign = new wxButton(this, wxID_ANY, "&Assign");
  m_pRemove = new wxButton(this, wxID_ANY, "&Remove");
  auto* reset = new wxButton(this, wxID_ANY, "Reset &All");
  buttons->Add(m_pAssign, 0, wxRIGHT, 6);
  buttons->Add(m_pRemove, 0, wxRIGHT, 6);
  buttons->Add(reset, 0);
  sizer->Add(buttons, 0, wxALL, 8);
  SetSizer(sizer);

  m_pCategory->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { FillCommands(); });
  m_pCommands->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { ShowCommand(); });
  // The box shows the key pressed in it instead of typing it.
  m_pNewKey->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
    int modifiers = 0;
    if (e.ControlDown()) modifiers |= wxACCEL_CTRL;
    if (e.ShiftDown()) modifiers |= wxACCEL_SHIFT;
    if (e.AltDown()) modifiers |= wxACCEL_ALT;
    const std::string keys = KeyTextOf(e.GetKeyCode(), modifiers);
    if (!keys.empty()) SetPendingKeys(keys);
  });
  // Handling the character event without Skip keeps the control from processing it further.
  m_pNewKey->Bind(wxEVT_CHAR, [](wxKeyEvent&) {});
  m_pAssign->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAssign(); });
  m_pRemove->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemove(); });
  reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnResetAll(); });

  // SetSelection sends no choice event, so the list has to be filled by hand.
  m_pCategory->SetSelection(int(m_categories.size()) - 1);
  FillCommands();
}

// m_shown runs parallel to the list box: row i shows the command m_shown[i]. Both must be cleared
// and filled together, and the box must stay unsorted.
void CShortcutsPage::FillCommands() {
  m_pCommands->Clear();
  m_shown.clear();
  const int c = m_pCategory->GetSelection();
  if (c != wxNOT_FOUND)
    for (int id : m_categories[size_t(c)].commands) {
      m_shown.push_back(id);
      m_pCommands->Append(wxString::FromUTF8(PlainLabel(*FindCommand(id))));
    }
  if (!m_shown.empty()) m_pCommands->SetSelection(0);
  ShowCommand();
}

int CShortcutsPage::SelectedCommand() const {
  const int row = m_pCommands->GetSelection();
  return row == wxNOT_FOUND || size_t(row) >= m_shown.size() ? 0 : m_shown[size_t(row)];
}

// Looks in the current category first and falls back to "All Commands". An id missing there too
// leaves the page on that category with its first row selected.
void CShortcutsPage::SelectCommand(int id) {
  auto it = std::find(m_shown.begin(), m_shown.end(), id);
  if (it == m_shown.end()) {
    m_pCategory->SetSelection(int(m_categories.size()) - 1);
    FillCommands();
    // FillCommands rebuilt m_shown, so the old iterator is invalid and the search must be
    // repeated.
    it = std::find(m_shown.begin(), m_shown.end(), id);
    if (it == m_shown.end()) return;
  }
  m_pCommands->SetSelection(int(it - m_shown.begin()));
  ShowCommand();
}

// Recomputes the key text and button states from the editor, so it must run after each change of
// selection, binding or pending key.
void CShortcutsPage::ShowCommand() {
  const int id = SelectedCommand();
  const std::string keys = id ? m_editor.KeysOf(id) : std::string();
  m_pCurrent->SetLabel(wxString::FromUTF8("Current key: " + (keys.empty() ? "(none)" : keys)));
  m_pRemove->Enable(!keys.empty());
  m_pAssign->Enable(id != 0 && !m_strPendingKeys.empty());
}

// Only records the pressed key and names its present holder; nothing is bound until OnAssign.
void CShortcutsPage::SetPendingKeys(const std::string& keys) {
  m_strPendingKeys = keys;
  m_pNewKey->ChangeValue(wxString::FromUTF8(keys));
  const int holder = m_editor.CommandOfKeys(keys);
  std::string text;
  if (holder) text = "Currently assigned to: " + PlainLabel(*FindCommand(holder));
  m_pAssignedTo->SetLabel(wxString::FromUTF8(text));
  ShowCommand();
}

void CShortcutsPage::OnAssign() {
  const int id = SelectedCommand();
  if (!id || !m_editor.Assign(id, m_strPendingKeys)) return;
  m_strPendingKeys.clear();
  m_pNewKey->ChangeValue("");
  m_pAssignedTo->SetLabel("");
  ShowCommand();
}

void CShortcutsPage::OnRemove() {
  if (const int id = SelectedCommand()) m_editor.Remove(id);
  ShowCommand();
}

void CShortcutsPage::OnResetAll() {
  m_editor.ResetAll();
  ShowCommand();
}

// ---- CCustomizeThemePage ----

CCustomizeThemePage::CCustomizeThemePage(wxWindow* parent, CMainFrame* frame,
                                         CAppPreferences* prefs)
    : wxPanel(parent, wxID_ANY), m_pFrame(frame), m_pPrefs(prefs) {
  // An entry's position is the number stored in the preferences, so "Office XP" is GUI theme 2.
  // Inserting or reordering entries would change what stored numbers mean.
  static const std::vector<const char*> kEntries[3] = {
      {"Default", "Office 2000", "Office XP", "Office 2003", "Whidbey"},
      {"Default", "Office", "Office 2003", "Grippered", "Visio", "Whidbey", "Shortcut Bar 2003",
       "Explorer", "Visual Studio 2003"},
      {"Default", "Office 2003", "Cool", "Simple", "Delphi", "Whidbey"}};
  static const char* const kTitles[3] = {"GUI theme:", "Docking pane theme:",
                                         "Property grid theme:"};
  static const int kIds[3] = {1046, 1047, 1048};
  auto* sizer = new wxFlexGridSizer(2, 8, 8);
  sizer->AddGrowableCol(1);
  for (int i = 0; i < 3; ++i) {
    sizer->Add(new wxStaticText(this, wxID_ANY, kTitles[i]), 0, wxALIGN_CENTER_VERTICAL);
    m_pChoices[i] = new wxChoice(this, kIds[i]);
    for (const char* e : kEntries[i]) m_pChoices[i]->Append(e);
    sizer->Add(m_pChoices[i], 1, wxEXPAND);
    m_pChoices[i]->Bind(wxEVT_CHOICE, [this, i](wxCommandEvent&) { OnThemeChanged(i); });
  }
  auto* outer = new wxBoxSizer(wxVERTICAL);
  outer->Add(sizer, 0, wxEXPAND | wxALL, 12);
  SetSizer(outer);

  // The application preferences take precedence over the frame's when both are given.
  if (m_pPrefs) {
    m_nGuiTheme = m_pPrefs->GUIPaintTheme;
    m_nDockingTheme = m_pPrefs->DockingPaneTheme;
    m_nGridTheme = m_pPrefs->GridPaneTheme;
  } else if (m_pFrame) {
    m_nGuiTheme = m_pFrame->Preferences().guiPaintTheme;
    m_nDockingTheme = m_pFrame->Preferences().dockingPaneTheme;
    m_nGridTheme = m_pFrame->Preferences().gridPaneTheme;
  }
  // A stored number past the entries shows no entry.
  const int shown[3] = {m_nGuiTheme, m_nDockingTheme, m_nGridTheme};
  for (int i = 0; i < 3; ++i)
    m_pChoices[i]->SetSelection(shown[i] >= 0 && unsigned(shown[i]) < m_pChoices[i]->GetCount()
                                    ? shown[i]
                                    : wxNOT_FOUND);
}

// Index 0 is the GUI theme, 1 the docking panes and 2 the property grid; each array here must keep
// that order. Either pointer may be null, and its step is then skipped.
void CCustomizeThemePage::OnThemeChanged(int which) {
  const int value = m_pChoices[which]->GetSelection();
  if (value == wxNOT_FOUND) return;
  int* index[3] = {&m_nGuiTheme, &m_nDockingTheme, &m_nGridTheme};
  *index[which] = value;
  if (m_pPrefs) {
    int32_t* pref[3] = {&m_pPrefs->GUIPaintTheme, &m_pPrefs->DockingPaneTheme,
                        &m_pPrefs->GridPaneTheme};
    *pref[which] = value;
    m_pPrefs->SaveAndReport();
  }
  if (m_pFrame) {
    CShellPreferences& p = m_pFrame->Preferences();
    int* framePref[3] = {&p.guiPaintTheme, &p.dockingPaneTheme, &p.gridPaneTheme};
    *framePref[which] = value;
    // The frame's preference has to be written before this call for the new theme to be the one
    // applied.
    m_pFrame->ApplyThemes();
  }
}

// ---- CCustomizeSheet ----

CCustomizeSheet::CCustomizeSheet(wxWindow* parent, CMainFrame* frame, CAppPreferences* prefs) {
  // The book control exists only after Create, and LayoutDialog comes last so that it can size the
  // dialog around the added pages.
  Create(parent, wxID_ANY, "Customize", wxDefaultPosition, wxDefaultSize,
         wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
  CreateButtons(wxOK | wxCANCEL);
  wxBookCtrlBase* book = GetBookCtrl();
  m_pShortcuts = new CShortcutsPage(book);
  m_pThemes = new CCustomizeThemePage(book, frame, prefs);
  book->AddPage(m_pShortcuts, "Keyboard", true);
  book->AddPage(m_pThemes, "Themes");
  LayoutDialog();
}

// Skips Apply for an untouched copy, which avoids resetting and saving the bindings for nothing.
void CCustomizeSheet::Accept() {
  if (m_pShortcuts->Editor().IsChanged()) m_pShortcuts->Editor().Apply();
}

// Returns a reference to one shared function, so a caller can replace the modal loop with its own
// code that supplies the result.
std::function<int(CCustomizeSheet&)>& CustomizeSheetRunner() {
  static std::function<int(CCustomizeSheet&)> runner = [](CCustomizeSheet& s) {
    return s.ShowModal();
  };
  return runner;
}

// The handlers keep the frame by reference and prefs as a raw pointer, so both must outlive them.
void InstallCustomizeSheet(CMainFrame& frame, CAppPreferences* prefs) {
  for (int id : {cmd::kCustomize, cmd::kCustomizeTools, cmd::kCustomizeKeys,
                 cmd::kCustomizeToolkit})
    frame.Router().SetHandler(id, [&frame, prefs](int) {
      // A new sheet for each call reloads the bindings in force, and edits that were not accepted
      // vanish with it.
      CCustomizeSheet sheet(&frame, &frame, prefs);
      if (CustomizeSheetRunner()(sheet) == wxID_OK) sheet.Accept();
    });
}
