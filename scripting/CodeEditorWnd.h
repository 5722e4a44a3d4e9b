#pragma once
// The window every Lua script of the designer is typed into: a wxStyledTextCtrl with the Lua
// lexer, the editor commands of CodeEditorCommands.h (menus, context menu, hot keys, macros,
// bookmarks, find and replace, print, ".lua" import, export and drop), the syntax check, the
// insert commands and code templates, ".reg" and registry import, and spell checking of
// comments and strings. Its look, macros and hot keys persist in "_codeprefs.xml".
#include <wx/fdrepdlg.h>
#include <wx/stc/stc.h>
#include <wx/weakref.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scripting/CodeCompletion.h"
#include "scripting/CodeEditorCommands.h"
#include "scripting/CodePreferences.h"

class wxPopupWindow;
class wxStaticText;

class CActionLibrary;
class CCodeTemplate;
class CQXCodeEditorWnd;
struct CRegistryImportChoice;
class CCodeTemplateList;
namespace platform::spell {
class SpellChecker;
}

// What the editor asks of its surroundings; the defaults use plain choosers over the open
// document. Hosts and later features (action editing, the wizard, the global functions) set
// the members they provide.
struct CCodeEditorHooks {
  // Picks a name: mode 0 pages, 1 the current page's objects, 2 the menu-bar items
  // ("Caption (id)", sub-items with leading "-"). False when cancelled.
  std::function<bool(wxWindow* parent, int mode, std::string& choice)> pickReference;
  std::function<bool(wxWindow* parent, std::string& name)> pickVariable;
  // A file of the project: false when cancelled.
  std::function<bool(wxWindow* parent, std::string& path)> pickResourceFile;
  // Opens the project's global functions (the frame's command).
  std::function<void(wxWindow* parent)> editGlobalFunctions;
  // Edit Action on the call under the editor's caret, and the Action Wizard at its caret.
  std::function<void(CQXCodeEditorWnd& editor)> editAction;
  // Whether Edit Action has a call to work on at the caret; unset, it is enabled with editAction.
  std::function<bool(CQXCodeEditorWnd& editor)> canEditAction;
  std::function<void(CQXCodeEditorWnd& editor)> actionWizard;
  // The registry browser (the Import Registry Values dialog): the key, what to import and
  // whether to follow subkeys, from the registry store or a ".reg" file. False on Cancel.
  std::function<bool(wxWindow* parent, CRegistryImportChoice& choice)> browseRegistry;
  // A folder of the computer (the shell's Select Folder dialog); false when cancelled. Unset:
  // the toolkit's folder dialog.
  std::function<bool(wxWindow* parent, std::string& folder)> pickFolder;
};
CCodeEditorHooks& CodeEditorHooks();

class CQXCodeEditorWnd : public wxStyledTextCtrl {
 public:
  enum { kSpellIndicator = 8, kBookmarkMarker = 1, kBookmarkMargin = 1 };

  CQXCodeEditorWnd();
  ~CQXCodeEditorWnd() override;

  bool Create(long style, const wxRect& rect, wxWindow* parent, int id);
  // Lexer, keywords, commands and the default font; once after Create.
  void RegisterLanguage();

  void SetPreferencesPath(const std::string& path) { m_strPrefsPath = path; }
  const std::string& GetPreferencesPath() const { return m_strPrefsPath; }
  // Reads the user's copy of the preferences, else the path set (the installation's copy).
  int LoadPreferences();
  // Writes the user's copy.
  [[nodiscard]] int SavePreferences();
  // SavePreferences for the commands that change them: a failure is shown with the file.
  void SavePreferencesOrSay();
  void SetDefaultFont();

  void SetCodeTemplates(CCodeTemplateList* list) { m_pTemplates = list; }
  void SetOwnerWindow(wxWindow* owner) { m_pOwner = owner; }
  void SetGlobalFunctionsFlag(bool on) { m_bGlobalFunctions = on; }
  int GetDoubleClickEdit() const { return m_pDoubleClick ? *m_pDoubleClick : m_nDoubleClick; }
  void SetDoubleClickEdit(int value) {
    (m_pDoubleClick ? *m_pDoubleClick : m_nDoubleClick) = value;
  }
  void SetDoubleClickEditFlag(int* flag) { m_pDoubleClick = flag; }
  // Called with the editor after every change of the text.
  void SetChangeCallback(std::function<void(CQXCodeEditorWnd&)> callback) {
    m_onChanged = std::move(callback);
  }
  void NotifyOwnerChanged();

  // Runs a designer command (menu id); false for an id that is not the editor's.
  bool RunCommand(int id);
  bool IsCommandEnabled(int id);
  bool IsCommandChecked(int id);
  // Runs an editor command (a hot-key or macro command number).
  void ExecuteEditorCommand(int command);

  // True when the script compiles; otherwise the error box "Line=N: ..." and the caret on N.
  bool CheckSyntax(bool showSuccess);
  void InsertCodeTemplate(const CCodeTemplate& codeTemplate);
  // Appends the text of each ".lua" file, after "\r\n" when the editor is not empty; other
  // files and unreadable ones are skipped. True when any was appended.
  bool DropFiles(const std::vector<std::string>& paths);
  [[nodiscard]] bool ImportScriptFile(const std::string& path);
  [[nodiscard]] bool ExportScriptFile(const std::string& path);
  // Appends the file's values; with a choice only those of its key (and its subkeys).
  bool ImportRegFile(const std::string& path, const CRegistryImportChoice* choice = nullptr);
  void ImportRegistryValues(int root, const std::string& key, int mode, bool follow);

  // Find and replace as the find dialog asks for them (wxFR_* flags); false when not found.
  bool FindNextText(const wxString& text, int flags);
  int ReplaceAllText(const wxString& text, const wxString& replacement, int flags);

  // The hot keys and macros of this editor.
  CHotKeyTable& HotKeys() { return m_hotKeys; }
  bool IsRecordingMacro() const { return m_bRecording; }
  const std::string& GetMacro(int slot) const { return m_macros[slot]; }
  void SetMacro(int slot, const std::string& bytes) { m_macros[slot] = bytes; }
  // Asked for the slot of a macro just recorded (0 to 9, -1 to drop it); tests replace it.
  static std::function<int(wxWindow*)> s_chooseMacroSlot;

  // Spell checking of the comments and strings of lines first to last (counted from 0).
  void CheckSpelling(int firstLine, int lastLine);
  // The misspelled word at a position, or empty.
  wxString MisspelledWordAt(int pos, int* start = nullptr, int* end = nullptr);
  static platform::spell::SpellChecker* Speller();
  // Rebuilds the spelling from the user's preferences and checks the open editors again.
  static void ReloadSpellingPreferences();

  // The menu the right mouse button shows (exposed for tests).
  std::unique_ptr<wxMenu> BuildContextMenu(int pos);

  // ---- Completion, tips and quick help. The host fills the lists, then BuildWordLists.
  // Appends copies of the library's templates (with their arguments).
  void SetActionTemplates(CActionLibrary* library);
  void AddConstant(const std::string& name, const std::string& text);
  void AddGlobalVariable(const std::string& name, const std::string& text);
  void SetConstants(const std::vector<CCompletionItem>& items);
  void SetGlobalVariables(const std::vector<CCompletionItem>& items);
  void BuildWordLists();
  const CActionTemplate* FindActionTemplate(const std::string& name) const {
    return m_completion.FindTemplate(name);
  }
  const CCodeCompletion& Completion() const { return m_completion; }
  // The line under the editor that shows the prototype of the action at the caret (a text
  // control or a static text); null is ignored.
  void SetQuickHelpWindow(wxWindow* window);
  wxWindow* GetQuickHelpWindow() const { return m_pQuickHelp; }
  void RefreshQuickHelp();
  // Shows the help of an action by name (F1 on an action).
  void SetHelpCallback(std::function<void(const std::string&)> callback) {
    m_helpCallback = std::move(callback);
  }
  const std::function<void(const std::string&)>& GetHelpCallback() const { return m_helpCallback; }
  // Handed to the action pages (which of an object's events the script belongs to).
  void SetArgumentContext(int context) { m_nArgumentContext = context; }
  int GetArgumentContext() const { return m_nArgumentContext; }

  // Where the caret stands: in code, or inside a comment or a string (the aids stay quiet).
  ScriptContext ContextAtCaret();
  // The list of the object before the caret ("Page." or "Page.Ju"), else every action,
  // constant and global variable (Ctrl+Space); nothing inside comments and strings.
  void ShowCompletionList();
  // The tip of the action call the caret is in, its current argument highlighted; false when
  // the caret is in no call of a known action.
  bool ShowArgumentTip();
  // The listed action named under the caret, or the one whose call the caret is in; empty.
  std::string GetActionNameAtCaret();
  // What the aids show, for the host and tests.
  bool IsCompletionPending() const { return m_bCompletionPending; }
  const std::string& GetPendingCompletion() const { return m_strPendingCompletion; }
  bool IsMemberListMode() const { return m_bMemberListMode; }
  const std::string& GetListHint() const { return m_strListHint; }
  // The small window beside the list that shows the selected entry's hint, while it is shown.
  wxWindow* GetListHintWindow() const;
  enum class TipKind { None, Completion, Argument };
  TipKind GetTipKind() { return CallTipActive() ? m_tipKind : TipKind::None; }
  int GetTipArgument() const { return m_nTipArgument; }

 private:
  void ApplyPreferences(const CCodePreferences& prefs);
  CCodePreferences CurrentPreferences() const;
  void ApplyColours();
  void ApplyFont();
  void ApplyLineNumbering();
  bool IsCommentOrString(int pos);

  void OnKeyDown(wxKeyEvent& event);
  void OnChar(wxKeyEvent& event);
  void OnContextMenu(wxContextMenuEvent& event);
  void OnMenu(wxCommandEvent& event);
  void OnModified(wxStyledTextEvent& event);
  void OnUpdateUI(wxStyledTextEvent& event);
  void OnMacroRecord(wxStyledTextEvent& event);
  void OnDoubleClick(wxStyledTextEvent& event);
  void OnFindEvent(wxFindDialogEvent& event);
  void OnFocus(wxFocusEvent& event);
  void OnCharAdded(wxStyledTextEvent& event);
  void OnListChosen(wxStyledTextEvent& event);
  void OnListCancelled(wxStyledTextEvent& event);
  void OnListSelectionChanged(wxStyledTextEvent& event);
  void ShowListHint();
  void HideListHint();
  void OnHelpKey();

  void RegisterCompletionImages();
  void ShowMemberList(const std::string& object, int typedAfterDot);
  void ShowCompletionTip(const std::string& completion);
  void AcceptCompletion();
  void UpdateArgumentTip();
  void CloseTip();
  std::string CaretLine(int* column = nullptr);
  void StyleUpTo(int pos);

  void ShowFindDialog(bool replace);
  void ToggleRecord();
  void PlayMacro(int slot);
  void PlaceByReplacement(const std::string& text);
  void PlaceByInsertion(const std::string& text, int selStart);
  void OnInsertVariable();
  void OnInsertFilePath();
  void OnInsertFolderPath();
  void OnInsertFileReference();
  void OnInsertReference(int mode);
  void OnInsertMenuHandler();
  void OnImportScript();
  void OnExportScript();
  void OnImportRegFile();
  void OnImportRegistryValues();
  void OnPrint();
  void OnPreferencesDialog();
  void UpdateBookmarkMargin();

  CCodeCompletion m_completion;
  wxWeakRef<wxWindow> m_pQuickHelp;
  std::function<void(const std::string&)> m_helpCallback;
  int m_nArgumentContext = 0;
  // Completion state: the one-word completion a Tab would accept (and where it was offered),
  // the member list's object, the hint of the list's selection.
  std::string m_strPendingCompletion;
  bool m_bCompletionPending = false;
  int m_nPendingPos = -1;
  bool m_bMemberListMode = false;
  std::string m_strListObject;
  std::string m_strListHint;
  wxPopupWindow* m_pListHintPopup = nullptr;
  wxStaticText* m_pListHintText = nullptr;
  // The tip shown and, for an argument tip, the position just after its call's "(".
  TipKind m_tipKind = TipKind::None;
  int m_nTipAnchor = -1;
  int m_nTipArgument = -1;
  std::string m_strTipAction;

  std::string m_strPrefsPath;
  CCodeTemplateList* m_pTemplates = nullptr;
  std::unique_ptr<CCodeTemplateList> m_ownTemplates;
  wxWindow* m_pOwner = nullptr;
  bool m_bGlobalFunctions = false;
  int m_nDoubleClick = 0;
  int* m_pDoubleClick = nullptr;
  std::function<void(CQXCodeEditorWnd&)> m_onChanged;

  CHotKeyTable m_hotKeys;
  uint8_t m_pendingChordMod = 0;
  int32_t m_pendingChordKey = 0;
  std::array<std::string, 10> m_macros;
  std::string m_recording;
  std::string m_lastInserted;
  bool m_bRecording = false;
  bool m_bPlaying = false;

  // Option values as the preferences file names them.
  CCodePreferences::Values m_window;
  std::array<uint32_t, 31> m_colors{};
  std::array<uint8_t, 12> m_fontStyles{};
  CCodeEditorFont m_font;
  std::array<int64_t, 3> m_lineNumbering{1, 1, 10};

  wxFindReplaceDialog* m_pFindDialog = nullptr;
  wxFindReplaceData m_findData;
  bool m_bSpellPending = false;
  // The misspelled word the context menu was built for.
  std::vector<std::string> m_suggestions;
  int m_suggestStart = 0, m_suggestEnd = 0;
};
