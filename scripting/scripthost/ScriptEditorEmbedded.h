#pragma once
// The panel one event script is edited in: a code editor between the event's Lua arguments
// (top) and the quick-help line (bottom), with a row of small image buttons for action help,
// the Action Wizard, code templates, Edit Action and the editor's bookmarks, macros and
// advanced menus. It feeds the editor what it needs: the action library, the runtime's
// constants, ids and globals, the preferences and the user's double-click option. Enter and
// Escape pressed anywhere but in the code editor are swallowed, so they never close the sheet
// or dialog around the panel.
#include <string>

#include <wx/panel.h>

#include "scripting/CodeTemplates.h"

class CQXCodeEditorWnd;
class CQXEvent;
class wxButton;
class wxStaticText;
class wxTextCtrl;

class CScriptEditorEmbedded : public wxPanel {
 public:
  // Window ids of the panel's controls.
  enum : int {
    IDC_EDITOR = 1061,
    IDC_EVENT_LABEL = 1393,
    IDC_EVENT_VARIABLES = 1394,
    IDC_QUICK_HELP_LABEL = 1586,
    IDC_QUICK_HELP = 1480,
    IDC_ACTION_HELP = 1482,
    IDC_ACTION_WIZARD = 1349,
    IDC_ADD_CODE = 1350,
    IDC_EDIT_ACTION = 1315,
    IDC_BOOKMARKS = 1051,
    IDC_MACROS = 1052,
    IDC_ADVANCED = 1331,
  };
  // The Add Code menu's first item id (one per code template).
  static constexpr int kFirstTemplateItem = 666;

  CScriptEditorEmbedded() = default;
  ~CScriptEditorEmbedded() override;

  // Builds the controls and sets up the editor with the fields below.
  bool Create(wxWindow* parent, wxWindowID id = wxID_ANY);

  // The editor's whole text, which also becomes the initial script; empty once the editor is
  // gone.
  std::string GetScript();
  std::string GetScriptText() { return GetScript(); }
  // Shows the event (or nothing): its arguments in the event-variables line and its script in
  // the editor, which then counts as unchanged.
  void SetEvent(CQXEvent* event);
  CQXEvent* GetEvent() const { return m_pEvent; }
  // Replaces the editor's text; it then counts as unchanged.
  void ReplaceText(const std::string& text);
  // Whether the text was changed since the event or text was last set.
  bool IsTextChanged() const;

  // 1: the controls as the panel opened (the label reads "Event variables:" unless the host
  // switched the line off); 0: only the label, across the whole panel, with the
  // collapsed-mode text.
  void ShowEditorControls(bool show);
  // Enables or disables every control; disabled, the label shows the prompt text.
  void EnableEditing(bool enable);

  CQXCodeEditorWnd* GetEditor() const { return m_pEditor; }
  // The library action named under the editor's caret (what Action Help opens), or empty.
  std::string GetActionNameAtCaret() const;
  wxTextCtrl* GetEventVariablesBox() const { return m_pVariables; }
  wxStaticText* GetEventLabel() const { return m_pLabel; }
  wxTextCtrl* GetQuickHelpBox() const { return m_pQuickHelp; }

  // Set by the host before Create.
  bool m_bShowEventVariables = true;
  std::string m_strLabelText;  // shown instead of the event variables when the flag is clear
  std::string m_strInitialScript;
  bool m_bGlobalFunctions = false;
  int m_nArgumentContext = 0;
  std::string m_strCollapsedText;
  std::string m_strPromptText;
  CCodeTemplateList m_codeTemplates;

 private:
  void CreateControls();
  void SetUpEditor();
  void ShowEventVariables();
  void OnCharHook(wxKeyEvent& event);
  void OnActionHelp();
  void OnAddCode(wxButton* button);
  // Pops up one of the editor's context-menu branches under the button.
  void PopupEditorMenu(wxButton* button, const wxString& branch);

  CQXEvent* m_pEvent = nullptr;
  CQXCodeEditorWnd* m_pEditor = nullptr;
  wxStaticText* m_pLabel = nullptr;
  wxTextCtrl* m_pVariables = nullptr;
  wxStaticText* m_pQuickHelpLabel = nullptr;
  wxTextCtrl* m_pQuickHelp = nullptr;
  wxSizer* m_pTopRow = nullptr;
};
