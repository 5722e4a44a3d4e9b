// The page commands of the main frame: refresh, the page list, moving, Go To, Insert Page,
// Organize Pages and the page's events.
#include <wx/utils.h>

#include <memory>

#include "document/CheckPointInfo.h"
#include "document/DesignDoc.h"
#include "foundation/XmlDocument.h"
#include "platform/framework/Prompt.h"
#include "shell/EditCommands.h"

void CEditCommands::RefreshCurrentPage() {
  m_doc.SetCurrentPage(m_doc.GetCurrentPageIndex(), true);
}

void CEditCommands::PageListChosen() {
  const int index = EditCommandHooks().GetPageListSelection();
  if (index >= 0 && m_doc.GetPage(index)) m_doc.SetCurrentPage(index, true);
}

void CEditCommands::MovePageUp() {
  const int a = m_doc.GetCurrentPageIndex();
  if (a <= 0 || !m_doc.GetPage(a)) return;
  m_doc.CreateCheckpoint(CP_PAGE_MOVED, "Page Move", false, std::pair<int32_t, int32_t>(a, a - 1),
                         true);
  m_doc.MovePage(a, a - 1, true);
}

void CEditCommands::MovePageDown() {
  const int a = m_doc.GetCurrentPageIndex();
  if (a < 0 || a >= m_doc.GetPageCount() - 1) return;
  // The target counts slots before the page is taken out: a + 2 moves it down by one.
  m_doc.CreateCheckpoint(CP_PAGE_MOVED, "Page Move", false, std::pair<int32_t, int32_t>(a, a + 2),
                         true);
  m_doc.MovePage(a, a + 2, true);
}

void CEditCommands::GoToPage() {
  const CKivraMenuPage* page = m_doc.GetCurrentPage();
  const int index = EditCommandHooks().RunGoToPageDlg(m_pParent, page ? page->Name : "");
  if (index != -1 && m_doc.GetPage(index)) m_doc.SetCurrentPage(index, true);
}

void CEditCommands::InsertPage() {
  SInsertPageChoice choice;
  if (EditCommandHooks().RunInsertPageDlg(m_pParent, choice)) InsertPage(choice);
}

bool CEditCommands::InsertPage(const SInsertPageChoice& choice) {
  const bool before = !choice.after;
  bool ok = false;
  if (choice.source == 1) {
    const int target = choice.position + (choice.after ? 1 : 0);
    const int added = m_doc.ImportPages(choice.file, choice.position, before);
    if (added > 0) {
      // Recorded once the pages are in: a failed import leaves the undo and redo lists as they
      // were, and undo takes out every page the file brought.
      std::vector<int32_t> slots;
      for (int i = 0; i < added; ++i) slots.push_back(target + i);
      m_doc.CreateCheckpoint(CP_PAGES_ADDED, "insert page", false, slots, true);
      m_doc.SetModifiedFlag();
      m_doc.RefreshPageTabs();
      m_doc.Frame().UpdateProjectExplorer(0);
      m_doc.SetCurrentPage(target, true);
      ok = true;
    }
  } else {
    std::unique_ptr<CKivraMenuPage> page;
    if (choice.source == 2) {
      const CKivraMenuPage* source = m_doc.GetPage(choice.sourcePage);
      if (!source) return false;
      const std::string name = m_doc.MakeUniquePageName(source->Name);
      CXmlDocument xml;
      xml.AddElement("TempPageData");
      if (source->WriteXml(xml, false)) {
        CXmlDocument copy;
        page = std::make_unique<CKivraMenuPage>();
        if (copy.SetDocText(xml.DocText()) && copy.FindElement("/TempPageData") &&
            copy.FindChildElement("Page") && page->ReadXml(copy, false))
          page->Name = name;
        else
          page.reset();
      }
    } else {
      page = std::make_unique<CKivraMenuPage>();
      page->Name = m_doc.MakeUniquePageName("Page");
    }
    // InsertPageAt records "insert page" and makes the page current; on failure the page is
    // still ours and goes with it.
    ok = page && m_doc.InsertPageAt(page, choice.position, before);
  }
  if (!ok)
    platform::ShowMessageBox("Page insert failed.", platform::MessageButtons::Ok,
                             platform::MessageIcon::Warning, "Notice", m_pParent);
  return ok;
}

void CEditCommands::OrganizePages() {
  const CKivraMenuPage* page = m_doc.GetCurrentPage();
  const std::string kept = page ? page->Name : "";
  bool changed = false;
  if (!EditCommandHooks().RunOrganizePagesDlg(m_pParent, changed) || !changed) return;
  m_doc.SetModifiedFlag();
  m_doc.RefreshPageTabs();
  std::unique_ptr<wxBusyCursor> wait;
  if (m_doc.Frame().HasMainFrame()) wait = std::make_unique<wxBusyCursor>();
  const int index = m_doc.FindPageIndexByName(kept);
  if (index >= 0) m_doc.SetCurrentPage(index, true);
  m_doc.Frame().UpdateProjectExplorer(0);
}

void CEditCommands::EditPageEvents() {
  CKivraMenuPage* page = m_doc.GetCurrentPage();
  if (!page) return;
  m_doc.EditProjectActions(page->Events, m_nPageEventsStart, false);
  m_doc.Frame().InvalidateView(true);
}
