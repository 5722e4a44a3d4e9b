#include "properties/pages/KWS50Edit.h"

#include <algorithm>
#include <memory>

#include <wx/menu.h>

#include "foundation/ScopedFlag.h"
#include "properties/pages/PageServices.h"

SEditMenuState EditMenuStateFor(bool readOnly, bool canUndo, long selStart, long selEnd,
                                long length, bool canPaste) {
  SEditMenuState s;
  const bool selection = selStart != selEnd;
  s.undo = canUndo && !readOnly;
  s.cut = selection && !readOnly;
  s.copy = selection;
  s.paste = canPaste && !readOnly;
  s.del = selection && !readOnly;
  // Nothing left to select: an empty text, or the whole text selected already.
  s.selectAll = length > 0 && !(std::min(selStart, selEnd) == 0 && std::max(selStart, selEnd) == length);
  // A field that takes no typing is still emptied by its menu.
  s.clearText = true;
  return s;
}

std::string ScriptPathText(const std::string& relativePath) {
  std::string out;
  for (char c : relativePath) {
    out += c;
    if (c == '\\') out += '\\';
  }
  return out;
}

CKWS50Edit::CKWS50Edit(wxWindow* parent, wxWindowID id, const wxString& value, long style) {
  Create(parent, id, value, style);
}

bool CKWS50Edit::Create(wxWindow* parent, wxWindowID id, const wxString& value, long style) {
  if (!wxTextCtrl::Create(parent, id, value, wxDefaultPosition, wxDefaultSize, style))
    return false;
  Bind(wxEVT_CONTEXT_MENU, &CKWS50Edit::OnContextMenu, this);
  Bind(wxEVT_RIGHT_DOWN, &CKWS50Edit::OnRightDown, this);
  Bind(wxEVT_KEY_DOWN, &CKWS50Edit::OnKeyDown, this);
  Bind(wxEVT_MENU, &CKWS50Edit::OnMenu, this);
  Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
    // Typed text is no change of a command: the kept text would undo more than the typing.
    if (m_bPastePending) {
      m_bPastePending = false;
    } else if (!m_bInCommand) {
      m_bOwnUndo = false;
    }
    event.Skip();
  });
  return true;
}

SEditMenuState CKWS50Edit::GetMenuState() const {
  long from = 0, to = 0;
  GetSelection(&from, &to);
  SEditMenuState s =
      EditMenuStateFor(!IsEditable(), CanUndo(), from, to, GetLastPosition(), CanPaste());
  // What the menu changed in a field that takes no typing can be taken back too.
  s.undo = CanUndoEdit();
  return s;
}

bool CKWS50Edit::CanUndoEdit() const { return CanUndo() || m_bOwnUndo; }

void CKWS50Edit::UndoEdit() {
  if (CanUndo()) {
    Undo();
    return;
  }
  if (!m_bOwnUndo) return;
  // One level, as the edit's own undo: the undone change can be undone in its turn.
  const wxString text = GetValue();
  long from = 0, to = 0;
  GetSelection(&from, &to);
  ChangeValue(m_strUndoText);
  SetSelection(m_nUndoFrom, m_nUndoTo);
  m_strUndoText = text;
  m_nUndoFrom = from, m_nUndoTo = to;
  SendTextUpdatedEvent();
}

void CKWS50Edit::KeepForUndo() {
  // GTK 3's entry keeps no undo of its own: the text before a change made here is kept.
  if (CanUndo()) return;
  m_strUndoText = GetValue();
  GetSelection(&m_nUndoFrom, &m_nUndoTo);
  m_bOwnUndo = true;
}

wxMenu* CKWS50Edit::BuildContextMenu() const {
  const SEditMenuState s = GetMenuState();
  auto* menu = new wxMenu;
  menu->Append(ID_EDIT_UNDO, "Undo");
  menu->AppendSeparator();
  menu->Append(ID_EDIT_CUT, "Cut");
  menu->Append(ID_EDIT_COPY, "Copy");
  menu->Append(ID_EDIT_PASTE, "Paste");
  menu->Append(ID_EDIT_DELETE, "Delete");
  menu->AppendSeparator();
  menu->Append(ID_EDIT_SELECTALL, "Select All");
  menu->Append(ID_EDIT_CLEAR, "Clear Text");
  menu->Enable(ID_EDIT_UNDO, s.undo);
  menu->Enable(ID_EDIT_CUT, s.cut);
  menu->Enable(ID_EDIT_COPY, s.copy);
  menu->Enable(ID_EDIT_PASTE, s.paste);
  menu->Enable(ID_EDIT_DELETE, s.del);
  menu->Enable(ID_EDIT_SELECTALL, s.selectAll);
  menu->Enable(ID_EDIT_CLEAR, s.clearText);
  return menu;
}

bool CKWS50Edit::RunCommand(int id) {
  const CScopedFlag inCommand(m_bInCommand);
  return DoCommand(id);
}

bool CKWS50Edit::DoCommand(int id) {
  const SEditMenuState s = GetMenuState();
  switch (id) {
    case ID_EDIT_UNDO:
      if (!s.undo) return false;
      UndoEdit();
      return true;
    case ID_EDIT_CUT:
      if (!s.cut) return false;
      KeepForUndo();
      Cut();
      return true;
    case ID_EDIT_COPY:
      if (!s.copy) return false;
      Copy();
      return true;
    case ID_EDIT_PASTE: {
      if (!s.paste) return false;
      KeepForUndo();
      // GTK's entry pastes when the clipboard's text has come, after the command.
      const wxString before = GetValue();
      Paste();
      m_bPastePending = m_bOwnUndo && GetValue() == before;
      return true;
    }
    case ID_EDIT_DELETE: {
      if (!s.del) return false;
      long from = 0, to = 0;
      GetSelection(&from, &to);
      KeepForUndo();
      Remove(from, to);
      return true;
    }
    case ID_EDIT_SELECTALL:
      SelectAllVisible();
      return true;
    case ID_EDIT_CLEAR:
      KeepForUndo();
      Clear();
      return true;
    case ID_INSERT_OBJECTNAME:
    case ID_INSERT_PAGENAME: {
      if (!IsEditable()) return false;
      std::string name;
      if (!PageServices().PickReference(this, id == ID_INSERT_OBJECTNAME ? 1 : 0, name))
        return false;
      ReplaceSelection(name);
      return true;
    }
    case ID_INSERT_FILEPATH: {
      if (!IsEditable()) return false;
      std::string relative;
      if (!BrowseProjectFile(this, "", "", relative)) return false;
      ReplaceSelection(ScriptPathText(relative));
      return true;
    }
    default:
      return false;
  }
}

void CKWS50Edit::OnContextMenu(wxContextMenuEvent& event) {
  std::unique_ptr<wxMenu> menu(BuildContextMenu());
  wxPoint at = event.GetPosition();
  at = at == wxDefaultPosition ? wxDefaultPosition : ScreenToClient(at);
  PopupMenu(menu.get(), at);
}

void CKWS50Edit::OnRightDown(wxMouseEvent& event) {
  // The menu then works on the whole text of a field the author has not been typing in.
  if (FindFocus() != this) {
    SetFocus();
    SelectAll();
  }
  event.Skip();
}

void CKWS50Edit::OnKeyDown(wxKeyEvent& event) {
  if (event.GetKeyCode() == 'A' && event.GetModifiers() == wxMOD_CONTROL) {
    SelectAllVisible();
    return;
  }
  event.Skip();
}

void CKWS50Edit::OnMenu(wxCommandEvent& event) {
  if (!RunCommand(event.GetId())) event.Skip();
}

void CKWS50Edit::SelectAllVisible() {
  SelectAll();
  // A one-line edit shows its end by itself; ShowPosition there would drop the selection.
  if (IsMultiLine()) ShowPosition(GetLastPosition());
}

void CKWS50Edit::ReplaceSelection(const std::string& text) {
  // WriteText replaces the selection as one edit, which Undo takes back.
  KeepForUndo();
  WriteText(wxString::FromUTF8(text));
}
