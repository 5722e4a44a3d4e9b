/*
 * Hosts the script panel in two kinds of sheet page: one with a single script and one with a tab
 * for each event of a list. Both take the text in when created and put it back through WriteBack,
 * which their destructors also call. Leaving a page or tab passes the syntax rule first, and a
 * refusal keeps the user where the error is. Change lists remember the opening texts, so that a
 * Cancel can be questioned.
 */
#include "scripting/scripthost/ScriptPages.h"

#include <algorithm>
#include <memory>

#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/weakref.h>

#include "document/DesignDoc.h"
#include "platform/framework/Prompt.h"
#include "scripting/CodeEditorWnd.h"
#include "scripting/scripthost/ScriptEditorEmbedded.h"

namespace {

constexpr const char* kGlobalFunctionsTopic = "GLOBAL_FUNCTIONS";

}  // namespace

// Both handlers and the delayed call share one record of a refused move. Say tab 2 may not be left
// for tab 0: the record becomes 2 and the change is vetoed. If the book switches anyway, the
// changed handler goes back to 2, or else the delayed call does. Whichever runs first clears the
// record, so a later permitted move isn't undone.
void GuardPageChanges(wxBookCtrlBase* book, std::function<bool(int old)> mayLeave,
                      std::function<void(int selected)> changed) {
  // The toolkit may switch the page despite the veto; the refused change is then undone.
  auto refused = std::make_shared<int>(wxNOT_FOUND);
  book->Bind(wxEVT_BOOKCTRL_PAGE_CHANGING, [book, mayLeave, refused](wxBookCtrlEvent& e) {
    // Nested books report their changes through here too.
    if (e.GetEventObject() != book) {
      e.Skip();
      return;
    }
    const int old = e.GetOldSelection();
    if (old != wxNOT_FOUND && mayLeave && !mayLeave(old)) {
      *refused = old;
      e.Veto();
      // The delayed call runs after this event is finished, when the book may already have been
      // destroyed.
      wxWeakRef<wxBookCtrlBase> target(book);
      book->CallAfter([target, refused] {
        if (target && *refused != wxNOT_FOUND && target->GetSelection() != *refused)
          target->ChangeSelection(size_t(*refused));
        *refused = wxNOT_FOUND;
      });
      return;
    }
    *refused = wxNOT_FOUND;
    e.Skip();
  });
  book->Bind(wxEVT_BOOKCTRL_PAGE_CHANGED, [book, changed, refused](wxBookCtrlEvent& e) {
    if (e.GetEventObject() != book) {
      e.Skip();
      return;
    }
    if (*refused != wxNOT_FOUND) {
      const int back = *refused;
      *refused = wxNOT_FOUND;
      // ChangeSelection sends no page events, so going back doesn't start the check again.
      if (book->GetSelection() != back) book->ChangeSelection(size_t(back));
      return;
    }
    // Reached only for a permitted change of this book, so the callback never hears of a refused
    // one.
    if (changed && e.GetSelection() != wxNOT_FOUND) changed(e.GetSelection());
    e.Skip();
  });
}

void CScriptSheetPage::ShowHelp() const {
  if (!m_strHelpTopic.empty() && g_pDesignDoc)
    g_pDesignDoc->EditorHooks().ShowHelpTopic(m_strHelpTopic);
}

bool CScriptSheetPage::PassesSyntaxRule(CScriptEditorEmbedded* embedded) {
  // Without a document, with the preference off or without a live editor there is nothing to
  // enforce, and the page may be left.
  if (!g_pDesignDoc || g_pDesignDoc->m_preferences.AutoSyntaxCheck == 0) return true;
  CQXCodeEditorWnd* editor = embedded ? embedded->GetEditor() : nullptr;
  if (!editor || !editor->GetHandle() || editor->CheckSyntax(false)) return true;
  // The focus returns to the script that failed, ready for correction.
  editor->SetFocus();
  return false;
}

// ---------------------------------------------------------------------------------------------

CScriptPage::CScriptPage() : m_pEmbedded(new CScriptEditorEmbedded) {}

CScriptPage::~CScriptPage() {
  // The child windows still exist at this point, since the base class destroys them afterwards. A
  // panel that never got a parent has no other owner and is deleted here.
  if (m_bCreated)
    WriteBack();
  else if (!m_pEmbedded->GetParent())
    delete m_pEmbedded;
}

std::string CScriptPage::GetScript() {
  if (m_bCreated && m_pEmbedded->GetEditor()) return m_pEmbedded->GetScript();
  return m_strScript;
}

bool CScriptPage::Create(wxWindow* parent) {
  if (!wxPanel::Create(parent, wxID_ANY)) return false;
  CScriptEditorEmbedded& embedded = *m_pEmbedded;
  embedded.m_strInitialScript = m_strScript;
  // The help topic decides the mode, so it has to be set before Create.
  if (m_strHelpTopic == kGlobalFunctionsTopic) {
    embedded.m_bGlobalFunctions = true;
    embedded.m_bShowEventVariables = false;
    embedded.m_strLabelText = "Global functions:";
  }
  if (!embedded.Create(this)) {
    platform::ShowMessageBox("Failed to create embedded dialog");
    return false;
  }
  m_bCreated = true;
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(&embedded, 1, wxEXPAND);
  SetSizer(sizer);
  // The text recorded is the one the editor was loaded with, so an untouched script compares as
  // equal.
  if (m_pChangeList) m_pChangeList->Add(m_strScript, embedded.GetEditor());
  return true;
}

void CScriptPage::FocusEditor() {
  if (m_bCreated && m_pEmbedded->GetEditor()) m_pEmbedded->GetEditor()->SetFocus();
}

bool CScriptPage::OnKillActive() { return PassesSyntaxRule(m_bCreated ? m_pEmbedded : nullptr); }

bool CScriptPage::ConfirmCancel(wxWindow*) {
  return m_pChangeList && m_pChangeList->ConfirmCancel(this);
}

void CScriptPage::WriteBack() {
  if (m_bCreated && m_pEmbedded->GetEditor()) m_strScript = m_pEmbedded->GetScript();
}

// ---------------------------------------------------------------------------------------------

CScriptMultiTabsPage::~CScriptMultiTabsPage() { WriteBack(); }

// An index past the end gives null, and so does a tab whose editor could not be created.
CScriptEditorEmbedded* CScriptMultiTabsPage::GetEmbeddedEditor(size_t tab) const {
  return tab < m_editors.size() ? m_editors[tab].editor : nullptr;
}

bool CScriptMultiTabsPage::Create(wxWindow* parent) {
  if (!wxPanel::Create(parent, wxID_ANY)) return false;
  m_pTabs = new wxNotebook(this, 1697);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_pTabs, 1, wxEXPAND | wxALL, 3);
  SetSizer(sizer);
  GuardPageChanges(m_pTabs,
                   [this](int old) { return PassesSyntaxRule(GetEmbeddedEditor(size_t(old))); },
                   [this](int selected) {
                     m_nCurrentTab = selected;
                     ShowCurrentTab();
                   });
  BuildTabs();
  return true;
}

void CScriptMultiTabsPage::BuildTabs() {
  // The panels go before the records that point to them. Edited text is not stored here; that is
  // the work of WriteBack.
  m_pTabs->DeleteAllPages();
  m_editors.clear();
  m_changes.RemoveAll();
  if (!m_pEvents) return;
  for (const auto& owned : *m_pEvents) {
    CQXEvent* event = owned.get();
    auto* embedded = new CScriptEditorEmbedded;
    // The window doesn't exist yet, so this only stores the event; the script is handed over
    // separately below.
    embedded->SetEvent(event);
    embedded->m_nArgumentContext = m_nArgumentContext;
    embedded->m_strInitialScript = event->Script;
    if (!embedded->Create(m_pTabs)) {
      // The tab stays, without an editor.
      delete embedded;
      // The null entry keeps the records in step with the tabs, so a tab's index still finds its
      // own event.
      m_editors.push_back({event, nullptr});
      m_pTabs->AddPage(new wxPanel(m_pTabs), wxString::FromUTF8(event->Name));
      continue;
    }
    m_changes.Add(event->Script, embedded->GetEditor());
    m_editors.push_back({event, embedded});
    m_pTabs->AddPage(embedded, wxString::FromUTF8(event->Name));
  }
  if (m_editors.empty()) return;
  // A remembered tab may no longer exist: 5 with three tabs becomes 0.
  if (m_nCurrentTab < 0 || size_t(m_nCurrentTab) >= m_editors.size()) m_nCurrentTab = 0;
  m_pTabs->ChangeSelection(size_t(m_nCurrentTab));
  ShowCurrentTab();
}

void CScriptMultiTabsPage::ShowCurrentTab() {
  // A page that isn't visible must not pull the focus away from the one that is.
  if (IsShownOnScreen()) FocusEditor();
}

void CScriptMultiTabsPage::FocusEditor() {
  CScriptEditorEmbedded* embedded = GetEmbeddedEditor(size_t(std::max(m_nCurrentTab, 0)));
  if (embedded && embedded->GetEditor()) embedded->GetEditor()->SetFocus();
}

bool CScriptMultiTabsPage::OnKillActive() {
  const int tab = m_pTabs ? m_pTabs->GetSelection() : wxNOT_FOUND;
  return tab == wxNOT_FOUND || PassesSyntaxRule(GetEmbeddedEditor(size_t(tab)));
}

bool CScriptMultiTabsPage::ConfirmCancel(wxWindow*) { return m_changes.ConfirmCancel(this); }

void CScriptMultiTabsPage::WriteBack() {
  if (!m_pEvents) return;
  for (const STab& tab : m_editors) {
    // Writes through the event pointers, also from the destructor, so the events have to outlive
    // this page.
    if (tab.editor && tab.editor->GetEditor()) tab.event->Script = tab.editor->GetScript();
  }
}
