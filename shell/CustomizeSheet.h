#pragma once
// The customise sheet of the Tools menu: the keyboard shortcuts page, which edits a working
// copy of the shortcuts and puts it in use on OK, and the themes page, whose choices take
// effect (and are stored) at once.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <wx/panel.h>
#include <wx/propdlg.h>

class CAppPreferences;
class CMainFrame;
class wxButton;
class wxChoice;
class wxListBox;
class wxStaticText;
class wxTextCtrl;

// The shortcuts page's working copy: one key per command, no key on two commands.
class CShortcutEditor {
 public:
  // Starts from the shortcuts in use.
  CShortcutEditor();
  std::string KeysOf(int id) const;
  // The command that holds the key (compared by the keys pressed, not the spelling); 0: none.
  int CommandOfKeys(const std::string& keys) const;
  // Gives the command the key, taking it from whichever command held it; false for an id
  // that is no single command or a text that is no key.
  bool Assign(int id, const std::string& keys);
  void Remove(int id);
  void ResetAll();
  bool IsChanged() const { return m_bChanged; }
  // Puts the copy in use, saves it in the profile and tells the frame.
  void Apply() const;

 private:
  std::map<int, std::string> m_keys;
  bool m_bChanged = false;
};

// A command category of the shortcuts page: a menu of the menu bar, or every command.
struct SShortcutCategory {
  std::string title;
  std::vector<int> commands;
};
std::vector<SShortcutCategory> ShortcutCategories();
// The key text of a key press ("Ctrl+Shift+K"); empty for a modifier alone.
std::string KeyTextOf(int keyCode, int modifiers);

class CShortcutsPage : public wxPanel {
 public:
  explicit CShortcutsPage(wxWindow* parent);
  CShortcutEditor& Editor() { return m_editor; }
  wxChoice* GetCategoryBox() const { return m_pCategory; }
  wxListBox* GetCommandList() const { return m_pCommands; }
  wxTextCtrl* GetKeyBox() const { return m_pNewKey; }
  int SelectedCommand() const;
  void SelectCommand(int id);
  // The key shown in the new-key box; Assign gives it to the selected command.
  void SetPendingKeys(const std::string& keys);
  void OnAssign();
  void OnRemove();
  void OnResetAll();

 private:
  void FillCommands();
  void ShowCommand();

  CShortcutEditor m_editor;
  std::vector<SShortcutCategory> m_categories;
  std::vector<int> m_shown;
  std::string m_strPendingKeys;
  wxChoice* m_pCategory;
  wxListBox* m_pCommands;
  wxStaticText* m_pCurrent;
  wxTextCtrl* m_pNewKey;
  wxStaticText* m_pAssignedTo;
  wxButton* m_pAssign;
  wxButton* m_pRemove;
};

class CCustomizeThemePage : public wxPanel {
 public:
  // prefs: the user's preferences, written at every change (may be null).
  CCustomizeThemePage(wxWindow* parent, CMainFrame* frame, CAppPreferences* prefs);
  wxChoice* GetChoice(int which) const { return m_pChoices[which]; }
  // A selection change of box 0 (GUI), 1 (docking panes) or 2 (property grid).
  void OnThemeChanged(int which);

  int m_nDockingTheme = -1;
  int m_nGuiTheme = -1;
  int m_nGridTheme = -1;

 private:
  CMainFrame* m_pFrame;
  CAppPreferences* m_pPrefs;
  wxChoice* m_pChoices[3];
};

class CCustomizeSheet : public wxPropertySheetDialog {
 public:
  CCustomizeSheet(wxWindow* parent, CMainFrame* frame, CAppPreferences* prefs);
  CShortcutsPage* GetShortcutsPage() const { return m_pShortcuts; }
  CCustomizeThemePage* GetThemePage() const { return m_pThemes; }
  // OK: the shortcuts page's copy goes in use.
  void Accept();

 private:
  CShortcutsPage* m_pShortcuts;
  CCustomizeThemePage* m_pThemes;
};

// Runs the sheet modally; tests replace it (wxID_OK or wxID_CANCEL).
std::function<int(CCustomizeSheet&)>& CustomizeSheetRunner();
void InstallCustomizeSheet(CMainFrame& frame, CAppPreferences* prefs);
