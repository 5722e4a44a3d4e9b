#pragma once
// The script explorer: a modal window with two stacked panes, each a project tree beside a
// script editor, in which the author edits the scripts of every event of the project and the
// global functions without opening pages or objects. The lower pane shows only while the
// "Second editor" box is checked (kept in the profile); otherwise the upper one fills the
// window. Selecting an event opens it in that pane's editor; the text goes back into the event
// when another event is opened in the pane and when the window closes, whichever way it is
// closed. The command records one undo step for everything the window changed (none when
// nothing changed).
#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/treectrl.h>

#include <functional>
#include <string>

class CDesignDoc;
class CDialogSplitterWnd;
class CKWSProjectExplorerTree;
class CKWSProjectTreeDlg;
class CMainFrame;
class CQXCodeEditorWnd;
class CQXEvent;
class CScriptEditorEmbedded;
class wxCheckBox;
class wxMenu;
class wxStaticText;

// The right column of a pane: the embedded script editor (its event-variables line, the
// editor, quick help and the action buttons), whose line shows the prompt while editing is
// disabled.
class CScriptExplorerEditor : public wxPanel {
  wxDECLARE_DYNAMIC_CLASS(CScriptExplorerEditor);

 public:
  CScriptExplorerEditor();
  // Builds the controls; once after the window exists.
  bool BuildControls();

  // Makes the event current (null: none) and shows its script; the text counts as unchanged.
  void SetEvent(CQXEvent* event);
  CQXEvent* GetEvent() const;
  std::string GetScriptText() const;
  // Whether the text was changed since it was last set.
  bool IsTextChanged() const;
  // Replaces the whole text; it counts as unchanged.
  void ReplaceText(const std::string& text);
  void EnableEditing(bool enable);
  bool IsEditingEnabled() const { return m_bEditing; }
  CQXCodeEditorWnd* GetCodeControl() const;
  CScriptEditorEmbedded* GetEmbeddedEditor() const { return m_pEmbedded; }
  // Shown in place of the event variables while editing is disabled.
  std::string m_strPromptText;

 private:
  void OnSize(wxSizeEvent& event);

  CScriptEditorEmbedded* m_pEmbedded = nullptr;
  bool m_bEditing = true;
};

// One pane: the project tree on the left, the editor on the right, split at a width kept in
// the profile under "Splitters" and m_strSplitterKey.
class CSplitScriptEmbeddedDlg : public wxPanel {
  wxDECLARE_DYNAMIC_CLASS(CSplitScriptEmbeddedDlg);

 public:
  CSplitScriptEmbeddedDlg();
  ~CSplitScriptEmbeddedDlg() override;
  // Creates the splitter and its two columns; once after the window exists. configure readies
  // the tree before it is filled.
  bool BuildPanes(CDesignDoc& doc,
                  const std::function<void(CKWSProjectExplorerTree&)>& configure = {});

  CKWSProjectTreeDlg* GetTreeDlg() const;
  CScriptExplorerEditor* GetEditor() const;
  CDialogSplitterWnd* GetSplitter() const { return m_pSplitter; }

  std::string m_strSplitterKey = "ScriptEmbedded";

 private:
  void OnSize(wxSizeEvent& event);

  CDialogSplitterWnd* m_pSplitter = nullptr;
};

class CScriptExplorerDlg : public wxDialog {
 public:
  static constexpr int kHelpId = 1051;
  static constexpr int kCollapseCommand = 33302;
  static constexpr int kExpandCommand = 33303;
  static constexpr int kSecondPaneId = 1870;

  CScriptExplorerDlg(wxWindow* parent, CDesignDoc& doc);
  ~CScriptExplorerDlg() override;

  // 1 the upper pane, 2 the lower; null for any other number or a window that does not exist.
  CSplitScriptEmbeddedDlg* GetPane(int pane) const;
  CKWSProjectTreeDlg* GetPaneTreeDlg(int pane) const;
  CKWSProjectExplorerTree* GetPaneTree(int pane) const;
  CScriptExplorerEditor* GetPaneEditor(int pane) const;
  wxTreeItemId GetCurrentItem(int pane) const;

  // Opens the event of an event or "Global Functions" item in the pane's editor, after
  // writing the editor's text back.
  void EditEvent(const wxTreeItemId& item, int pane);
  // Writes a changed editor's text into its event (and the project's global functions) and
  // shows the new text in the other pane where that pane shows the same item.
  void SaveEditor(int pane);
  void OnTreeSelChanged(const wxTreeItemId& item, int pane);
  void ShowTreeMenu(const wxTreeItemId& item, const wxPoint& screen, int pane);
  // Writes both editors back, keeps the split and the placement, and ends the dialog.
  void CloseExplorer(int result);
  // An open completion list or tip, or a label being edited, which Escape closes instead of
  // the window.
  bool EscapeBelongsToPane() const;

  // Shows or hides the lower pane (its text is written back first when it goes).
  void ShowSecondPane(bool show);
  bool IsSecondPaneShown() const;

  // Whether any script of the project was changed while the window was open.
  bool ChangedScripts() const { return m_bChanged; }

  // Shows the tree menu and returns the chosen command (0 none). Tests replace it.
  std::function<int(wxMenu& menu, const wxPoint& screen)> trackMenu;
  // Runs once, just before the window first writes a script into the project.
  std::function<void()> beforeFirstChange;

 private:
  void BuildPanes();
  void OnPanePrepare(wxCommandEvent& event);
  void OnTreeEnter(wxTreeEvent& event);
  void OnClose(wxCloseEvent& event);
  void OnHelp();

  CDesignDoc& m_doc;
  CDialogSplitterWnd* m_pSplitter = nullptr;
  wxCheckBox* m_pSecond = nullptr;
  int m_nUpperHeight = 0;
  int m_nCreatingPane = 0;
  wxTreeItemId m_currentItem[2];
  bool m_bChanged = false;
  bool m_bClosed = false;
};

// The way the Script Explorer command shows its window. Tests replace it.
std::function<int(CScriptExplorerDlg&)>& ScriptExplorerRunner();
// Runs the script explorer over the open project: one undo step "Script Explorer" when a
// script changed (the document marked modified), none otherwise; the Project Explorer is
// filled again afterwards.
void RunScriptExplorer(CMainFrame& frame);
void InstallScriptExplorer(CMainFrame& frame);
