#pragma once
// The single-line edit of names and file names on the property pages: its own context menu
// (Undo, Cut, Copy, Paste, Delete, Select All, Clear Text), a right click that takes the focus
// with the whole text selected, Ctrl+A, and three commands that insert an object name, a page
// name or a project file path in place of the selection.
#include <string>

#include <wx/textctrl.h>

// Which context-menu entries are enabled, from the edit's state.
struct SEditMenuState {
  bool undo = false, cut = false, copy = false, paste = false, del = false;
  bool selectAll = false, clearText = false;
};
// selStart/selEnd: the selection; length: the text's length; canPaste: the clipboard offers
// text. A read-only edit offers nothing that changes its text.
SEditMenuState EditMenuStateFor(bool readOnly, bool canUndo, long selStart, long selEnd,
                                long length, bool canPaste);
// A project path as it stands inside a script string: every backslash doubled.
std::string ScriptPathText(const std::string& relativePath);

class CKWS50Edit : public wxTextCtrl {
 public:
  enum : int {
    ID_EDIT_CUT = 7000, ID_EDIT_COPY = 7010, ID_EDIT_PASTE = 7020, ID_EDIT_DELETE = 7030,
    ID_EDIT_UNDO = 7040, ID_EDIT_SELECTALL = 7050, ID_EDIT_CLEAR = 7060,
    ID_INSERT_OBJECTNAME = 7070, ID_INSERT_PAGENAME = 7080, ID_INSERT_FILEPATH = 7090
  };

  CKWS50Edit() = default;
  CKWS50Edit(wxWindow* parent, wxWindowID id, const wxString& value = wxEmptyString,
             long style = 0);
  bool Create(wxWindow* parent, wxWindowID id, const wxString& value = wxEmptyString,
              long style = 0);

  SEditMenuState GetMenuState() const;
  // The context menu as it would open now (the caller owns it).
  wxMenu* BuildContextMenu() const;
  // Runs a command of the table; false for another id or a refused one.
  bool RunCommand(int id);
  // The control's undo, or where it keeps none (GTK 3) the last change made by a command.
  bool CanUndoEdit() const;

 private:
  void OnContextMenu(wxContextMenuEvent& event);
  void OnRightDown(wxMouseEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void OnMenu(wxCommandEvent& event);
  void SelectAllVisible();
  void ReplaceSelection(const std::string& text);
  bool DoCommand(int id);
  void UndoEdit();
  void KeepForUndo();

  bool m_bInCommand = false;
  bool m_bOwnUndo = false;
  bool m_bPastePending = false;  // the text of a paste is still to come
  wxString m_strUndoText;
  long m_nUndoFrom = 0, m_nUndoTo = 0;
};
