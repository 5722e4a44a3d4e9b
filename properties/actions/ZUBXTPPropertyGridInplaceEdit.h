#pragma once
// The text items of the action argument grid and their own in-place editor. The editor is the
// grid's text box with a context menu and Ctrl keys that insert a global variable, the path of
// a project file or of a project folder (a quoted, escaped Lua string where the item asks for
// one) and check the spelling of the text. The item can also pick a file or a folder itself
// through its "..." button. The property pane's items keep the toolkit's own editor.
#include <memory>
#include <string>
#include <vector>

#include <wx/event.h>
#include <wx/weakref.h>

#include "properties/pages/KWS50Edit.h"
#include "properties/pane/PaneGridItems.h"

class wxMenu;
class wxTextCtrl;

// Sent to the grid window when an item asked to hear of its next value change; the string is
// the new value without the double quotes at its ends.
wxDECLARE_EVENT(KW_EVT_GRID_ITEM_VALUE, wxCommandEvent);

class CZUBXTPPropertyGridInplaceEdit {
 public:
  // Commands of the context menu.
  enum : int {
    ID_EDIT_UNDO = 33152,
    ID_EDIT_CUT = 33153,
    ID_EDIT_COPY = 33154,
    ID_EDIT_PASTE = 33155,
    ID_EDIT_DELETE = 33156,
    ID_EDIT_SELECT_ALL = 32833,
    ID_INSERT_VARIABLE = 32834,
    ID_INSERT_FILE_PATH = 33240,
    ID_INSERT_FOLDER_PATH = 33241,
    ID_INSERT_FILE_REFERENCE = 32885,
    ID_SPELL_CHECK = 33082,
  };

  CZUBXTPPropertyGridInplaceEdit() = default;
  ~CZUBXTPPropertyGridInplaceEdit();
  CZUBXTPPropertyGridInplaceEdit(const CZUBXTPPropertyGridInplaceEdit&) = delete;
  CZUBXTPPropertyGridInplaceEdit& operator=(const CZUBXTPPropertyGridInplaceEdit&) = delete;

  // Works on the grid's text box from now on (the box lives while its item is edited). The
  // spelling set-up runs on the first attach.
  void Attach(wxTextCtrl* edit);
  // Lets go of the text box (also when the editor goes before it).
  void Detach();
  wxTextCtrl* GetEdit() const { return m_pEdit.get(); }

  // The context menu as it would open now; the caller owns it.
  std::unique_ptr<wxMenu> BuildContextMenu() const;
  // Runs a command; false for an unknown, refused or cancelled one.
  bool RunCommand(int id);

  // A project path as the settings want it inserted: a leading backslash and "_SourceFolder.."
  // in front with SourceFolderPrefix, escaped between double quotes with QuoteAsScript.
  std::string DecoratePath(const std::string& relativePath) const;
  // The folder of the last file inserted (profile "Prefs", "LastQXBrowseFolder"); "" at first.
  static std::string GetLastBrowseFolder();

  bool InsertVariableEnabled = true;
  bool SpellCheckEnabled = true;  // off when no dictionary can be opened
  bool InsertFileEnabled = true;
  bool InsertFolderEnabled = true;
  bool InsertFileRefEnabled = true;
  std::vector<std::string> Variables;  // filled from the project on first use
  bool SpellReady = false;
  bool QuoteAsScript = false;
  bool SourceFolderPrefix = false;
  std::string ResourceType;

 private:
  void OnContextMenu(wxContextMenuEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void OnMenu(wxCommandEvent& event);
  void OnText(wxCommandEvent& event);
  SEditMenuState MenuState() const;
  bool DoCommand(int id);
  void KeepForUndo();
  void Undo();
  bool InsertVariable();
  bool InsertFilePath();
  bool InsertFolderPath();
  bool SpellCheck();
  // After a dialog: the editor shown and focused again with the selection it had.
  void Restore(long from, long to);
  void ReplaceSelection(const std::string& text);

  wxWeakRef<wxTextCtrl> m_pEdit;
  wxWeakRef<wxWindow> m_pCombo;  // the drop-down that holds the text, when one does
  bool m_bInCommand = false;
  bool m_bOwnUndo = false;
  bool m_bPastePending = false;  // the text of a paste is still to come
  wxString m_strUndoText;
  long m_nUndoFrom = 0, m_nUndoTo = 0;
};

class CZUBXTPPropertyGridItem : public CPGButtonTextProperty {
 public:
  // What the "..." button does.
  enum : int { kBrowseToolkit = -1, kBrowseFile = 0, kBrowseFolder = 1, kBrowseNotify = 2 };

  // typing: the value can be typed (else only the button changes it).
  CZUBXTPPropertyGridItem(const wxString& caption, const wxString& value, bool typing = true);
  ~CZUBXTPPropertyGridItem() override;

  // The members' reset values.
  void Reset();
  // An editable drop-down of these choices.
  void SetChoiceList(const std::vector<std::string>& choices);
  // A "..." button beside the text.
  void SetButton(bool on) { m_bButton = on; }
  bool HasButton() const { return m_bButton; }

  const wxPGEditor* DoGetEditorClass() const override;
  void OnSetValue() override;

  // The item's own editor with the item's settings copied in, as the grid's text box takes it.
  CZUBXTPPropertyGridInplaceEdit& PrepareEditor();
  CZUBXTPPropertyGridInplaceEdit& GetEditor() { return *Editor; }

  int BrowseKind = kBrowseToolkit;
  std::string ResourceType;
  bool UseOwnEditor = true;
  bool QuoteAsScript = false;
  bool NotifyGridOnChange = false;
  bool SourceFolderPrefix = false;
  std::unique_ptr<CZUBXTPPropertyGridInplaceEdit> Editor;

 protected:
  bool DisplayEditorDialog(wxPropertyGrid* grid, wxVariant& value) override;

 private:
  bool m_bButton = false;
};
