#pragma once
// The sheet pages that carry embedded script editors: CScriptPage, one editor for one script
// (the global functions, a project event of the action editor, the scratchpad), and
// CScriptMultiTabsPage, one tab per event of a design object or page. Both write the edited
// texts back when their window is destroyed (the sheet's OK or Cancel decides what the host
// keeps), refuse to be left while the shown script has a syntax error and the preference
// "AutoSyntaxCheck" is on, and ask before a Cancel throws away changed scripts.
#include <functional>
#include <string>
#include <vector>

#include <wx/panel.h>

#include "objects/QXEvent.h"
#include "scripting/scripthost/ScriptChangeList.h"

class CScriptEditorEmbedded;
class wxBookCtrlBase;
class wxNotebook;

// Leaving a page of the book only when mayLeave(old page) allows it; changed(new page) after
// each change that stays.
void GuardPageChanges(wxBookCtrlBase* book, std::function<bool(int old)> mayLeave,
                      std::function<void(int selected)> changed);

// What a sheet asks of a script page.
class CScriptSheetPage : public wxPanel {
 public:
  virtual bool Create(wxWindow* parent) = 0;
  // False keeps the page: the shown script failed the syntax check (the author was told).
  virtual bool OnKillActive() = 0;
  // True when the Cancel is refused (changed scripts and the author did not confirm).
  virtual bool ConfirmCancel(wxWindow* parent) = 0;
  virtual void WriteBack() = 0;
  // Gives the shown editor the focus (the sheet calls it when the page comes forward).
  virtual void FocusEditor() = 0;

  void SetHelpTopic(std::string topic) { m_strHelpTopic = std::move(topic); }
  const std::string& GetHelpTopic() const { return m_strHelpTopic; }
  // The page's help topic through the document's help; nothing without a topic.
  void ShowHelp() const;

 protected:
  // The syntax rule for the editor shown: true when the page may be left.
  static bool PassesSyntaxRule(CScriptEditorEmbedded* editor);

  std::string m_strHelpTopic;
};

class CScriptPage : public CScriptSheetPage {
 public:
  CScriptPage();
  ~CScriptPage() override;

  void SetScript(std::string script) { m_strScript = std::move(script); }
  // The editor's text while it exists, afterwards the text written back.
  std::string GetScript();
  // The list the host shares between its pages, or none.
  void SetChangeList(CScriptChangeList* list) { m_pChangeList = list; }
  CScriptChangeList* GetChangeList() const { return m_pChangeList; }
  // Set its event (and flags) before Create.
  CScriptEditorEmbedded& GetEmbeddedEditor() { return *m_pEmbedded; }

  // "Failed to create embedded dialog" and false when the editor cannot be created.
  bool Create(wxWindow* parent) override;
  bool OnKillActive() override;
  bool ConfirmCancel(wxWindow* parent) override;
  void WriteBack() override;
  void FocusEditor() override;

 private:
  std::string m_strScript;
  CScriptChangeList* m_pChangeList = nullptr;
  CScriptEditorEmbedded* m_pEmbedded;
  bool m_bCreated = false;
};

class CScriptMultiTabsPage : public CScriptSheetPage {
 public:
  CScriptMultiTabsPage() = default;
  ~CScriptMultiTabsPage() override;

  // The owner's events, which must outlive the page's window (a host that restores them after
  // Cancel does so once the window is gone).
  void SetEvents(CEventList* events) { m_pEvents = events; }
  // The tab to open on; afterwards the tab shown last.
  void SetCurrentTab(int tab) { m_nCurrentTab = tab; }
  int GetCurrentTab() const { return m_nCurrentTab; }
  void SetArgumentContext(int context) { m_nArgumentContext = context; }

  bool Create(wxWindow* parent) override;
  bool OnKillActive() override;
  bool ConfirmCancel(wxWindow* parent) override;
  // Each event with an editor gets its tab's text.
  void WriteBack() override;
  void FocusEditor() override;

  wxNotebook* GetTabs() const { return m_pTabs; }
  size_t GetEditorCount() const { return m_editors.size(); }
  CScriptEditorEmbedded* GetEmbeddedEditor(size_t tab) const;
  CScriptChangeList& GetChangeList() { return m_changes; }

 private:
  void BuildTabs();
  void ShowCurrentTab();

  CEventList* m_pEvents = nullptr;
  int m_nCurrentTab = 0;
  int m_nArgumentContext = 0;
  CScriptChangeList m_changes;
  wxNotebook* m_pTabs = nullptr;
  // One per tab, with the event it was opened on (null for a tab whose editor failed).
  struct STab {
    CQXEvent* event;
    CScriptEditorEmbedded* editor;
  };
  std::vector<STab> m_editors;
};
