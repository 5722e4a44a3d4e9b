/*
 * Gives the text items of an action's argument grid their own editing behaviour on top of
 * wxPropertyGrid. When the grid opens an item, CZUBEditor lets the toolkit build the control, then
 * the item copies its settings into its in-place editor and attaches it to the text box. From
 * there menu picks and Ctrl keys both go through RunCommand to DoCommand, which edits the box
 * directly. The box is held by weak reference, because a modal dialog or the grid may destroy it
 * in the meantime, so code that runs after a dialog tests the reference again. A one-level undo is
 * kept here for text boxes that offer none.
 */
#include "properties/actions/ZUBXTPPropertyGridInplaceEdit.h"

#include <algorithm>

#include <wx/combo.h>
#include <wx/menu.h>
#include <wx/propgrid/editors.h>
#include <wx/propgrid/propgrid.h>
#include <wx/textctrl.h>

#include "document/DesignDoc.h"
#include "foundation/FileEntry.h"
#include "foundation/ScopedFlag.h"
#include "platform/profile/Profile.h"
#include "platform/spell/SpellChecker.h"
#include "properties/actions/ActionArgGrid.h"
#include "properties/pages/KWS50Edit.h"
#include "properties/pages/PageServices.h"
#include "properties/pages/SmallValueDlgs.h"
#include "properties/pages/SpellCheckEdit.h"
#include "scripting/ZUBAction.h"

wxDEFINE_EVENT(KW_EVT_GRID_ITEM_VALUE, wxCommandEvent);

namespace {

constexpr char kProfileSection[] = "Prefs";
constexpr char kLastFolderEntry[] = "LastQXBrowseFolder";
// The folder chooser's name for the project's root folder.
constexpr char kRootFolder[] = "_SourceFolder";

// Builds the text for a chosen path. With both flags on, "/images\a.png" loses its leading slash,
// becomes "\images\a.png", is quoted and escaped as a Lua string, and then gets the variable in
// front: _SourceFolder.."\\images\\a.png". The root folder gives the bare variable with a prefix,
// or an empty path without one.
std::string Decorate(const std::string& path, bool quote, bool prefix) {
  std::string p = path;
  const bool root = p == kRootFolder;
  if (root) p.clear();
  if (prefix) {
    while (!p.empty() && (p.front() == '\\' || p.front() == '/')) p.erase(0, 1);
    // The root itself is the variable alone: "_SourceFolder..\"\\\"" would name a folder below it.
    if (root) return kRootFolder;
    // The backslash goes in before quoting so that it is escaped with the rest of the path. The
    // variable is added after quoting, because inside the quotes Lua would read it as plain text.
    p = "\\" + p;
  }
  if (quote) p = CZUBAction::MakeStringArgument(p);
  if (prefix) p = std::string(kRootFolder) + ".." + p;
  return p;
}

// The grid's three editors, each giving the item's own editor the text box it makes.
template <class Base>
class CZUBEditor : public Base {
 public:
  explicit CZUBEditor(const char* name) : m_name(name) {}
  wxString GetName() const override { return m_name; }
  wxPGWindowList CreateControls(wxPropertyGrid* grid, wxPGProperty* property, const wxPoint& pos,
                                const wxSize& size) const override {
    // The toolkit builds its usual controls first, and the same list goes back to the grid on
    // every path, so an item without its own editor behaves as a stock one.
    wxPGWindowList list = Base::CreateControls(grid, property, pos, size);
    auto* item = dynamic_cast<CZUBXTPPropertyGridItem*>(property);
    wxWindow* primary = list.GetPrimary();
    wxTextCtrl* text = dynamic_cast<wxTextCtrl*>(primary);
    // A drop-down's primary window is the combo, which fails the text cast above, so the text box
    // inside it is taken instead.
    if (auto* combo = dynamic_cast<wxComboCtrl*>(primary)) text = combo->GetTextCtrl();
    if (!item || !item->UseOwnEditor || !text) return list;
    // A value only the button sets takes no typing.
    if (!item->IsEditable()) text->SetEditable(false);
    // PrepareEditor copies the item's current settings just before the attach, so a setting
    // changed between two edits takes effect the next time the box is made.
    item->PrepareEditor().Attach(text);
    return list;
  }

 private:
  wxString m_name;
};

// The grid library takes ownership of the registered editor. The three accessors below keep the
// result in a local static, so each editor is created and registered once, on first use, under its
// own name.
const wxPGEditor* Registered(wxPGEditor* editor) {
  return wxPropertyGrid::RegisterEditorClass(editor);
}

const wxPGEditor* TextEditor() {
  static const wxPGEditor* e = Registered(new CZUBEditor<wxPGTextCtrlEditor>("ZUBTextCtrl"));
  return e;
}
const wxPGEditor* ButtonEditor() {
  static const wxPGEditor* e =
      Registered(new CZUBEditor<wxPGTextCtrlAndButtonEditor>("ZUBTextCtrlAndButton"));
  return e;
}
const wxPGEditor* ComboEditor() {
  static const wxPGEditor* e = Registered(new CZUBEditor<wxPGComboBoxEditor>("ZUBComboBox"));
  return e;
}

}  // namespace

// ---- CZUBXTPPropertyGridInplaceEdit ----

CZUBXTPPropertyGridInplaceEdit::~CZUBXTPPropertyGridInplaceEdit() { Detach(); }

// Safe to call repeatedly and after the box is gone: the weak references are then null and there
// is nothing to unbind. While the box lives the handlers must come off, since they hold a pointer
// to this object. The arguments have to match those given to Bind in Attach.
void CZUBXTPPropertyGridInplaceEdit::Detach() {
  if (wxTextCtrl* edit = m_pEdit.get()) {
    edit->Unbind(wxEVT_CONTEXT_MENU, &CZUBXTPPropertyGridInplaceEdit::OnContextMenu, this);
    edit->Unbind(wxEVT_KEY_DOWN, &CZUBXTPPropertyGridInplaceEdit::OnKeyDown, this);
    edit->Unbind(wxEVT_MENU, &CZUBXTPPropertyGridInplaceEdit::OnMenu, this);
    edit->Unbind(wxEVT_TEXT, &CZUBXTPPropertyGridInplaceEdit::OnText, this);
  }
  if (wxWindow* combo = m_pCombo.get())
    combo->Unbind(wxEVT_CONTEXT_MENU, &CZUBXTPPropertyGridInplaceEdit::OnContextMenu, this);
  m_pCombo = nullptr;
  m_pEdit = nullptr;
  // The kept undo text belongs to the box being released and must not be put into the next one.
  m_bOwnUndo = m_bPastePending = false;
}

// Detaches first, so attaching the same box twice does not bind the handlers twice. A null box
// leaves the editor detached.
void CZUBXTPPropertyGridInplaceEdit::Attach(wxTextCtrl* edit) {
  Detach();
  m_pEdit = edit;
  if (!edit) return;
  edit->Bind(wxEVT_CONTEXT_MENU, &CZUBXTPPropertyGridInplaceEdit::OnContextMenu, this);
  edit->Bind(wxEVT_KEY_DOWN, &CZUBXTPPropertyGridInplaceEdit::OnKeyDown, this);
  edit->Bind(wxEVT_MENU, &CZUBXTPPropertyGridInplaceEdit::OnMenu, this);
  edit->Bind(wxEVT_TEXT, &CZUBXTPPropertyGridInplaceEdit::OnText, this);
  // A drop-down's right click in its text comes to the drop-down, not to the text: without
  // this the toolkit's own entry menu would open there.
  if (auto* combo = dynamic_cast<wxComboCtrl*>(edit->GetParent())) {
    m_pCombo = combo;
    combo->Bind(wxEVT_CONTEXT_MENU, &CZUBXTPPropertyGridInplaceEdit::OnContextMenu, this);
  }
  // The dictionary is asked for once per editor and the answer stays in SpellCheckEnabled. A
  // caller that has already switched spelling off is respected, and no dictionary is opened for
  // it.
  if (!SpellReady) {
    SpellReady = true;
    // Without a dictionary the spelling command is left out of the menu.
    if (SpellCheckEnabled) {
      platform::spell::SpellChecker* speller =
          CSpellCheckEdit::s_speller ? CSpellCheckEdit::s_speller() : nullptr;
      SpellCheckEnabled = speller && speller->IsReady();
    }
  }
}

std::string CZUBXTPPropertyGridInplaceEdit::DecoratePath(const std::string& relativePath) const {
  return Decorate(relativePath, QuoteAsScript, SourceFolderPrefix);
}

std::string CZUBXTPPropertyGridInplaceEdit::GetLastBrowseFolder() {
  return platform::profile::GetString(kProfileSection, kLastFolderEntry, "");
}

// Builds a fresh menu from the state at this moment, so nothing has to be updated while it is
// closed. With no box attached the menu comes back empty, not null.
std::unique_ptr<wxMenu> CZUBXTPPropertyGridInplaceEdit::BuildContextMenu() const {
  auto menu = std::make_unique<wxMenu>();
  wxTextCtrl* edit = m_pEdit.get();
  if (!edit) return menu;
  const SEditMenuState s = MenuState();
  // Command numbers are turned into menu item ids here, and OnMenu turns them back with
  // PageCommandOfMenuItem. An item added without this mapping would not reach its command.
  auto add = [](wxMenu& m, int id, const char* caption, bool enabled) {
    m.Append(PageMenuItemId(id), caption)->Enable(enabled);
  };
  add(*menu, ID_EDIT_UNDO, "&Undo\tCtrl+Z", s.undo);
  menu->AppendSeparator();
  add(*menu, ID_EDIT_CUT, "Cu&t\tCtrl+X", s.cut);
  add(*menu, ID_EDIT_COPY, "&Copy\tCtrl+C", s.copy);
  add(*menu, ID_EDIT_PASTE, "&Paste\tCtrl+V", s.paste);
  add(*menu, ID_EDIT_DELETE, "&Delete", s.del);
  menu->AppendSeparator();
  add(*menu, ID_EDIT_SELECT_ALL, "Select &All\tCtrl+A", s.selectAll);
  // Text that takes no typing still takes an insertion: it is chosen, not typed.
  if (InsertVariableEnabled || InsertFileEnabled || InsertFolderEnabled) {
    menu->AppendSeparator();
    // A plain pointer is enough because AppendSubMenu hands the submenu to the parent menu, which
    // deletes it.
    auto* insert = new wxMenu;
    if (InsertVariableEnabled) add(*insert, ID_INSERT_VARIABLE, "&Variable...\tCtrl+B", true);
    if (InsertFileEnabled) add(*insert, ID_INSERT_FILE_PATH, "&File Path...\tCtrl+I", true);
    if (InsertFolderEnabled) add(*insert, ID_INSERT_FOLDER_PATH, "F&older Path...\tCtrl+D", true);
    if (InsertFileRefEnabled) add(*insert, ID_INSERT_FILE_REFERENCE, "File &Reference", false);
    menu->AppendSubMenu(insert, "&Insert");
  }
  if (SpellCheckEnabled) {
    menu->AppendSeparator();
    add(*menu, ID_SPELL_CHECK, "&Spell Check", true);
  }
  return menu;
}

// Collects what the box allows now. DoCommand checks the same state again, so a Ctrl key cannot
// run something the menu would show greyed.
SEditMenuState CZUBXTPPropertyGridInplaceEdit::MenuState() const {
  wxTextCtrl* edit = m_pEdit.get();
  if (!edit) return {};
  long from = 0, to = 0;
  edit->GetSelection(&from, &to);
  SEditMenuState s = EditMenuStateFor(!edit->IsEditable(), edit->CanUndo(), from, to,
                                      edit->GetLastPosition(), edit->CanPaste());
  // An insertion into text that takes no typing is taken back too.
  s.undo = s.undo || m_bOwnUndo;
  return s;
}

// The flag is up for the whole command, dialogs included, so OnText can tell a change made by a
// command from typing and keep the undo text.
bool CZUBXTPPropertyGridInplaceEdit::RunCommand(int id) {
  const CScopedFlag inCommand(m_bInCommand);
  return DoCommand(id);
}

// Checks that a box is attached before anything runs, so the insert and spelling methods it calls
// use the pointer without testing it first. A false result lets OnMenu pass the event on.
bool CZUBXTPPropertyGridInplaceEdit::DoCommand(int id) {
  wxTextCtrl* edit = m_pEdit.get();
  if (!edit) return false;
  long from = 0, to = 0;
  edit->GetSelection(&from, &to);
  const SEditMenuState s = MenuState();
  switch (id) {
    case ID_EDIT_UNDO:
      if (!s.undo) return false;
      Undo();
      return true;
    case ID_EDIT_CUT:
      if (!s.cut) return false;
      // The text has to be saved before the change, as it has here and in the paste, delete and
      // insert commands. Saved afterwards, undo would bring back the changed text.
      KeepForUndo();
      edit->Cut();
      return true;
    case ID_EDIT_COPY:
      if (!s.copy) return false;
      edit->Copy();
      return true;
    case ID_EDIT_PASTE: {
      if (!s.paste) return false;
      KeepForUndo();
      // GTK's entry pastes when the clipboard's text has come, after the command.
      const wxString before = edit->GetValue();
      edit->Paste();
      // An unchanged value right after Paste is taken as text still on its way. The mark lets
      // OnText accept that later change as part of the command, though m_bInCommand is down by
      // then. It is not set when the box keeps its own undo.
      m_bPastePending = m_bOwnUndo && edit->GetValue() == before;
      return true;
    }
    case ID_EDIT_DELETE:
      if (!s.del) return false;
      KeepForUndo();
      edit->Remove(from, to);
      return true;
    case ID_EDIT_SELECT_ALL:
      // A one-line box shows its end by itself; ShowPosition there would drop the selection.
      edit->SelectAll();
      if (edit->IsMultiLine()) edit->ShowPosition(edit->GetLastPosition());
      return true;
    case ID_INSERT_VARIABLE:
      return InsertVariableEnabled && InsertVariable();
    case ID_INSERT_FILE_PATH:
      return InsertFileEnabled && InsertFilePath();
    case ID_INSERT_FOLDER_PATH:
      return InsertFolderEnabled && InsertFolderPath();
    case ID_SPELL_CHECK:
      return SpellCheckEnabled && SpellCheck();
    default:
      return false;
  }
}

// Saves the text and selection ahead of a change. If the box already has something to undo,
// nothing is saved and Undo uses the box's own history.
void CZUBXTPPropertyGridInplaceEdit::KeepForUndo() {
  wxTextCtrl* edit = m_pEdit.get();
  // GTK 3's entry keeps no undo of its own: the text before a change made here is kept.
  if (!edit || edit->CanUndo()) return;
  m_strUndoText = edit->GetValue();
  edit->GetSelection(&m_nUndoFrom, &m_nUndoTo);
  m_bOwnUndo = true;
}

// Prefers the box's own undo and otherwise swaps the kept text with the current one. If "abc"
// became "abXc", the first undo shows "abc" and keeps "abXc", and a second undo shows "abXc"
// again.
void CZUBXTPPropertyGridInplaceEdit::Undo() {
  wxTextCtrl* edit = m_pEdit.get();
  if (!edit) return;
  if (edit->CanUndo()) {
    edit->Undo();
    return;
  }
  if (!m_bOwnUndo) return;
  // One level, as the edit's own undo: the undone change can be undone in its turn.
  const wxString text = edit->GetValue();
  long from = 0, to = 0;
  edit->GetSelection(&from, &to);
  // ChangeValue sends no text event, so listeners hear of the change once, from the call at the
  // end, when the selection and the kept text are already swapped.
  edit->ChangeValue(m_strUndoText);
  edit->SetSelection(m_nUndoFrom, m_nUndoTo);
  m_strUndoText = text;
  m_nUndoFrom = from, m_nUndoTo = to;
  edit->SendTextUpdatedEvent();
}

// Decides whether the kept undo text is still valid. The event is always skipped so that the grid
// also learns of the change.
void CZUBXTPPropertyGridInplaceEdit::OnText(wxCommandEvent& event) {
  // Typed text is no change of a command: the kept text would undo more than the typing.
  if (m_bPastePending) {
    m_bPastePending = false;
  } else if (!m_bInCommand) {
    m_bOwnUndo = false;
  }
  event.Skip();
}

void CZUBXTPPropertyGridInplaceEdit::OnContextMenu(wxContextMenuEvent& event) {
  wxTextCtrl* edit = m_pEdit.get();
  if (!edit) return;
  std::unique_ptr<wxMenu> menu = BuildContextMenu();
  wxPoint at = event.GetPosition();
  // A menu opened from the keyboard has no mouse position and keeps the default one. A real
  // position arrives in screen coordinates and is converted to those of the box.
  at = at == wxDefaultPosition ? wxDefaultPosition : edit->ScreenToClient(at);
  edit->PopupMenu(menu.get(), at);
}

// Handles Ctrl alone, so Ctrl+Shift or Ctrl+Alt combinations pass through. A key that maps to a
// command is not skipped even if the command is refused, which stops the toolkit from acting on it
// a second time. A disabled insert command gives 0 and the key goes on as usual.
void CZUBXTPPropertyGridInplaceEdit::OnKeyDown(wxKeyEvent& event) {
  if (event.GetModifiers() != wxMOD_CONTROL) {
    event.Skip();
    return;
  }
  int command = 0;
  switch (event.GetKeyCode()) {
    case 'A': command = ID_EDIT_SELECT_ALL; break;
    case 'B': command = InsertVariableEnabled ? ID_INSERT_VARIABLE : 0; break;
    case 'C': command = ID_EDIT_COPY; break;
    case 'D': command = InsertFolderEnabled ? ID_INSERT_FOLDER_PATH : 0; break;
    case 'I': command = InsertFileEnabled ? ID_INSERT_FILE_PATH : 0; break;
    case 'V': command = ID_EDIT_PASTE; break;
    case 'X': command = ID_EDIT_CUT; break;
    // GTK's entry has no undo key of its own: the editor's undo takes back an insertion.
    case 'Z': command = ID_EDIT_UNDO; break;
    default: break;
  }
  if (!command) {
    event.Skip();
    return;
  }
  RunCommand(command);
}

void CZUBXTPPropertyGridInplaceEdit::OnMenu(wxCommandEvent& event) {
  if (!RunCommand(PageCommandOfMenuItem(event.GetId()))) event.Skip();
}

// Focus is set before the selection, because taking focus can change the selection of a text box.
// Does nothing when the box did not survive the dialog.
void CZUBXTPPropertyGridInplaceEdit::Restore(long from, long to) {
  wxTextCtrl* edit = m_pEdit.get();
  if (!edit) return;
  edit->Show();
  edit->SetFocus();
  edit->SetSelection(from, to);
  if (edit->IsMultiLine()) edit->ShowPosition(to);
}

void CZUBXTPPropertyGridInplaceEdit::ReplaceSelection(const std::string& text) {
  // WriteText replaces the selection as one edit, which Undo takes back.
  KeepForUndo();
  if (wxTextCtrl* edit = m_pEdit.get()) edit->WriteText(wxString::FromUTF8(text));
}

// The selection is read before the dialog opens and put back afterwards, so the variable replaces
// what was selected. After a cancel the text is unchanged and false is returned.
bool CZUBXTPPropertyGridInplaceEdit::InsertVariable() {
  wxTextCtrl* edit = m_pEdit.get();
  long from = 0, to = 0;
  edit->GetSelection(&from, &to);
  // The project's names are fetched once and then kept. A list filled beforehand is used as it
  // stands. Repeated names are dropped while the order of first appearance is kept.
  if (Variables.empty() && g_pDesignDoc) {
    std::vector<std::string> names;
    g_pDesignDoc->GetGlobalVariableNames(&names);
    for (const std::string& n : names)
      if (std::find(Variables.begin(), Variables.end(), n) == Variables.end())
        Variables.push_back(n);
  }
  CInsertValueDlg dlg(edit);
  dlg.m_strTitle = "Insert Variable";
  dlg.m_pValues = &Variables;
  const bool chosen = dlg.ShowModal() == wxID_OK;
  Restore(from, to);
  if (!chosen || !m_pEdit) return false;
  ReplaceSelection(dlg.m_strValue);
  return true;
}

bool CZUBXTPPropertyGridInplaceEdit::InsertFilePath() {
  wxTextCtrl* edit = m_pEdit.get();
  long from = 0, to = 0;
  edit->GetSelection(&from, &to);
  std::string relative, chosen;
  // A failed copy into the project has shown its reason; the text stays as it was.
  const bool added = BrowseProjectFile(edit, ResourceType == "All" ? std::string() : ResourceType,
                                       "", relative, &chosen);
  Restore(from, to);
  // The reference is tested again because the box can disappear while the dialog is open. The last
  // folder is then left unchanged as well.
  if (!added || !m_pEdit) return false;
  ReplaceSelection(DecoratePath(relative));
  CFileEntry entry;
  entry.CreateFromPath(chosen, 0);
  if (const std::string folder = entry.GetFileFolder(); !folder.empty())
    platform::profile::RememberString(kProfileSection, kLastFolderEntry, folder);
  return true;
}

bool CZUBXTPPropertyGridInplaceEdit::InsertFolderPath() {
  wxTextCtrl* edit = m_pEdit.get();
  long from = 0, to = 0;
  edit->GetSelection(&from, &to);
  std::string folder;
  auto& choose = ActionGridHooks().chooseFolder;
  // The chooser comes from the grid's hooks. With no hook set this counts as a cancelled choice.
  const bool chosen = choose && choose(edit, folder);
  Restore(from, to);
  if (!chosen || !m_pEdit) return false;
  ReplaceSelection(DecoratePath(folder));
  return true;
}

// Returns whether the check ran, even when the box has gone. Otherwise the caret goes to the start
// of the text, where the other dialogs restore the old selection.
bool CZUBXTPPropertyGridInplaceEdit::SpellCheck() {
  wxTextCtrl* edit = m_pEdit.get();
  const bool ran = CSpellCheckEdit::CheckSpellingOf(*edit);
  if (!m_pEdit) return ran;
  edit->Show();
  edit->SetFocus();
  edit->SetInsertionPoint(0);
  if (edit->IsMultiLine()) edit->ShowPosition(0);
  return ran;
}

// ---- CZUBXTPPropertyGridItem ----

CZUBXTPPropertyGridItem::CZUBXTPPropertyGridItem(const wxString& caption, const wxString& value,
                                                 bool typing)
    : CPGButtonTextProperty(caption, value, typing, nullptr),
      Editor(std::make_unique<CZUBXTPPropertyGridInplaceEdit>()) {
  Reset();
}

CZUBXTPPropertyGridItem::~CZUBXTPPropertyGridItem() { Reset(); }

// Sets the item's public settings back to their defaults. The "..." button, the choices and the
// editor's own switches are left alone.
void CZUBXTPPropertyGridItem::Reset() {
  BrowseKind = kBrowseToolkit;
  ResourceType.clear();
  UseOwnEditor = true;
  QuoteAsScript = false;
  NotifyGridOnChange = false;
  SourceFolderPrefix = false;
}

void CZUBXTPPropertyGridItem::SetChoiceList(const std::vector<std::string>& choices) {
  wxPGChoices list;
  for (const std::string& c : choices) list.Add(wxString::FromUTF8(c));
  // New choices reset a text property to its default (empty) value: keep the one it has.
  const wxVariant value = GetValue();
  SetChoices(list);
  SetValue(value);
}

// Choices win over the button: an item with both gets the drop-down. UseOwnEditor then decides
// between the editors registered here and the toolkit's plain ones.
const wxPGEditor* CZUBXTPPropertyGridItem::DoGetEditorClass() const {
  if (GetChoices().IsOk() && GetChoices().GetCount() > 0)
    return UseOwnEditor ? ComboEditor() : wxPGEditor_ComboBox;
  if (m_bButton) return UseOwnEditor ? ButtonEditor() : wxPGEditor_TextCtrlAndButton;
  return UseOwnEditor ? TextEditor() : wxPGEditor_TextCtrl;
}

CZUBXTPPropertyGridInplaceEdit& CZUBXTPPropertyGridItem::PrepareEditor() {
  Editor->QuoteAsScript = QuoteAsScript;
  Editor->SourceFolderPrefix = SourceFolderPrefix;
  Editor->ResourceType = ResourceType;
  Editor->InsertFileRefEnabled = false;
  // A folder item offers no file path.
  Editor->InsertFileEnabled = BrowseKind != kBrowseFolder;
  return *Editor;
}

// Sends one event for the next value set after the "..." button asked for it. The request is
// cleared before sending, so a handler that sets the value again does not cause another event.
void CZUBXTPPropertyGridItem::OnSetValue() {
  CPGButtonTextProperty::OnSetValue();
  if (!NotifyGridOnChange) return;
  NotifyGridOnChange = false;
  wxPropertyGrid* grid = GetGrid();
  if (!grid) return;
  wxString text = GetValueAsString();
  // The two ends are treated separately: "abc" in double quotes becomes abc, and a quote at one
  // end alone is removed too. Escapes inside the text are not undone.
  if (text.StartsWith("\"")) text.Remove(0, 1);
  if (text.EndsWith("\"")) text.RemoveLast();
  wxCommandEvent event(KW_EVT_GRID_ITEM_VALUE, grid->GetId());
  event.SetEventObject(grid);
  event.SetString(text);
  event.SetInt(0);
  grid->GetEventHandler()->ProcessEvent(event);
}

// Runs when the "..." button is pressed. The value is written just before returning true, so a
// missing hook or a cancelled choice leaves it unchanged.
bool CZUBXTPPropertyGridItem::DisplayEditorDialog(wxPropertyGrid* grid, wxVariant& value) {
  switch (BrowseKind) {
    case kBrowseFile: {
      std::string relative;
      auto& choose = ActionGridHooks().chooseFile;
      if (!choose || !choose(grid, ResourceType, relative)) return false;
      value = wxString::FromUTF8(Decorate(relative, QuoteAsScript, SourceFolderPrefix));
      return true;
    }
    case kBrowseFolder: {
      std::string folder;
      auto& choose = ActionGridHooks().chooseFolder;
      if (!choose || !choose(grid, folder)) return false;
      value = wxString::FromUTF8(Decorate(folder, QuoteAsScript, SourceFolderPrefix));
      return true;
    }
    case kBrowseNotify:
      // No dialog opens here. The request is noted and false reports no change, and OnSetValue
      // sends the event when a value is next set.
      NotifyGridOnChange = true;
      return false;
    default:
      return false;
  }
}
