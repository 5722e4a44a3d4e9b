// Operations on the page table: add, duplicate, insert, remove, delete, move and rename pages.
// Every one keeps the table packed (pages in slots 0..count-1, later slots empty).
#include <algorithm>

#include "document/DesignDoc.h"
#include "document/ScriptRenameServices.h"
#include "foundation/ProgressDialog.h"
#include "foundation/ShellServices.h"
#include "foundation/XmlDocument.h"
#include "platform/framework/Prompt.h"

namespace {

constexpr const char* kPageLimitTitle = "Maximum Page Limit Reached";

void ShowPageLimit(const char* text) {
  platform::ShowMessageBox(text, platform::MessageButtons::Ok, platform::MessageIcon::Warning,
                           kPageLimitTitle);
}

void ShowPageCopyFailure(const std::string& name) {
  platform::ShowMessageBox("The page \"" + name + "\" could not be copied; no page was added.",
                           platform::MessageButtons::Ok, platform::MessageIcon::Error,
                           "Duplicate Page");
}

// Returns null when there is no shell, which SetProgress accepts.
CProgressDialog* ProgressDialog() {
  IShellServices* shell = GetShellServices();
  return shell ? shell->GetProgressDialog() : nullptr;
}

// Does nothing without a dialog, so the page loops can report progress without testing for one.
// The detail text must be UTF-8.
void SetProgress(CProgressDialog* dlg, int pos, const std::string& detail) {
  if (!dlg) return;
  dlg->SetPos(pos);
  dlg->SetDetailText(wxString::FromUTF8(detail));
}

}  // namespace

// Because the table is packed, the page count is also the index of the first free slot: with 3
// pages the new one goes into slot 3. The limit check keeps that index below kMaxPages.
void CDesignDoc::AddPage() {
  const std::string name = MakeUniquePageName("Page");
  const int count = GetPageCount();
  if (count >= kMaxPages) {
    ShowPageLimit("You already have the maximum allowed number of pages.");
    return;
  }
  auto page = std::make_unique<CKivraMenuPage>();
  page->Name = name;
  page->BackgroundType = 0;
  page->TopColor = 0xFF0000;
  page->BottomColor = 0xFFFFFF;
  m_pages[size_t(count)] = std::move(page);
  // A step of this kind stores only slot numbers, so it may be taken after the page is in place.
  // The page's content is saved later, when an undo is about to delete it.
  CreateCheckpoint(CP_PAGES_ADDED, "add page(s)", false, std::vector<int32_t>{count}, true);
  SetModifiedFlag();
  if (Frame().HasMainFrame()) Frame().UpdateProjectExplorer(0);
  SetCurrentPage(count, true);
  RefreshPageTabs();
}

// Copies the current page by writing it to XML and reading that text into a new page object. The
// table stays untouched until the copy has been read completely, so each early return leaves the
// document as it was.
void CDesignDoc::DuplicatePage() {
  const CKivraMenuPage* current = GetCurrentPage();
  if (!current) return;
  CXmlDocument xml;
  xml.AddElement("PageCopy");
  if (!current->WriteXml(xml, false)) {
    // Read back, a half-written page would make a copy that lacks objects.
    ShowPageCopyFailure(current->Name);
    return;
  }
  const std::string name = MakeUniquePageName("Page");
  const int count = GetPageCount();
  if (count >= kMaxPages) {
    ShowPageLimit("You already have the maximum allowed number of pages.");
    return;
  }
  auto page = std::make_unique<CKivraMenuPage>();
  if (!xml.FindElement("/PageCopy") || !xml.FindChildElement("Page") || !page->ReadXml(xml, false))
    return;
  // Set after ReadXml, so that a name read from the source cannot replace it. Inheritance refers
  // to pages by name, which is why the copy needs one of its own.
  page->Name = name;
  m_pages[size_t(count)] = std::move(page);
  CreateCheckpoint(CP_PAGES_ADDED, "add page(s)", false, std::vector<int32_t>{count}, true);
  SetModifiedFlag();
  RefreshPageTabs();
  if (Frame().HasMainFrame()) Frame().UpdateProjectExplorer(0);
  SetCurrentPage(count, true);
}

// Works in two passes: all the source pages are written into one XML document, then the copies are
// read back and appended. Storing everything first means a page that fails to write stops the
// command before the table has changed.
void CDesignDoc::DuplicatePages(const std::vector<int>& indices) {
  if (indices.empty()) return;
  const int count = GetPageCount();
  // The whole batch is refused rather than cut short. With room for two more pages, a request for
  // three adds none.
  if (count + static_cast<int>(indices.size()) > kMaxPages) {
    ShowPageLimit("This operation would exceed the maximum allowed number of pages.");
    return;
  }
  IShellServices* shell = GetShellServices();
  if (shell) shell->ShowProgressDialog();
  CProgressDialog* dlg = ProgressDialog();
  const int n = static_cast<int>(indices.size());
  if (dlg) {
    dlg->SetTitle("Duplicating Pages");
    dlg->SetMainText("Storing pages...");
    dlg->SetDetailText(wxString());
    dlg->SetRange(1, n);
    dlg->SetPos(1);
  }
  CXmlDocument xml;
  xml.AddElement("PageCopy");
  for (int i = 0; i < n; ++i) {
    const CKivraMenuPage* page = GetPage(indices[size_t(i)]);
    // Negative indices are ruled out separately, so they are skipped whatever GetPage returns for
    // them.
    if (!page || indices[size_t(i)] < 0) continue;
    SetProgress(dlg, i + 1, page->Name);
    if (!page->WriteXml(xml, false)) {
      // The progress window is closed before the message box asks for an answer.
      if (shell) shell->HideProgressDialog();
      ShowPageCopyFailure(page->Name);
      return;
    }
  }
  if (dlg) {
    dlg->SetMainText("Loading pages...");
    dlg->SetRange(1, n);
    dlg->SetPos(1);
  }
  std::vector<int32_t> added;
  int slot = count;
  xml.FindElement("/PageCopy");
  while (xml.FindChildElement("Page")) {
    // The name is requested once per copy, after the previous copy has been put into the table.
    const std::string name = MakeUniquePageName("Page");
    SetProgress(dlg, static_cast<int>(added.size()), name);
    auto page = std::make_unique<CKivraMenuPage>();
    int parent, element, child;
    // ReadXml moves the document's position into the page. Putting it back afterwards lets the
    // loop's next FindChildElement go on from this page to the one after it.
    xml.GetPosition(parent, element, child);
    const bool read = page->ReadXml(xml, false);
    xml.SetPosition(parent, element, child);
    page->Name = name;
    // A page that could not be read takes no slot. The next good copy uses the same slot number,
    // so the table stays packed and the list holds only slots that were filled.
    if (read && slot < kMaxPages && !m_pages[size_t(slot)]) {
      m_pages[size_t(slot)] = std::move(page);
      added.push_back(slot++);
    }
  }
  CreateCheckpoint(CP_PAGES_ADDED, "add page(s)", false, added, true);
  SetModifiedFlag();
  SetProgress(dlg, 1, "Refreshing GUI...");
  RefreshPageTabs();
  if (Frame().HasMainFrame()) Frame().UpdateProjectExplorer(0);
  if (shell) shell->HideProgressDialog();
  // The last copy becomes current; if none was added, the selection stays where it was.
  if (!added.empty()) SetCurrentPage(added.back(), true);
}

// Takes ownership of the page only on success. When it returns false, a page passed in still
// belongs to the caller.
bool CDesignDoc::InsertPageAt(std::unique_ptr<CKivraMenuPage>& page, int position, bool before) {
  const int count = GetPageCount();
  // The inner max matters for an empty table: std::clamp needs a lower bound no greater than the
  // upper one, and count - 1 would be -1.
  position = std::clamp(position, 0, std::max(count - 1, 0));
  bool result = false;
  if (page && count < kMaxPages) {
    ReleasePageResources(GetCurrentPage());
    // With 3 pages, position 1 and before false, the target is 2: the page in slot 2 moves to slot
    // 3 and the new one takes slot 2.
    const int target = count == 0 ? 0 : (before ? position : position + 1);
    CreateCheckpoint(CP_PAGES_ADDED, "insert page", false, std::vector<int32_t>{target}, true);
    // Runs from the top down, so each page moves into a slot that is already free. Going upwards
    // would overwrite pages not yet moved.
    for (int i = count; i > target; --i) m_pages[size_t(i)] = std::move(m_pages[size_t(i - 1)]);
    m_pages[size_t(target)] = std::move(page);
    SetCurrentPage(target, true);
    result = true;
  }
  RefreshPageTabs();
  if (Frame().HasMainFrame()) Frame().UpdateProjectExplorer(0);
  SetModifiedFlag();
  return result;
}

// Asks one of two questions: a warning listing the dependent pages if others inherit from this
// one, otherwise the plain confirmation.
void CDesignDoc::RemovePage() {
  const CKivraMenuPage* current = GetCurrentPage();
  if (!current) return;
  std::vector<std::string> inheriting;
  FindInheritingPages(&inheriting, current->Name);
  if (!inheriting.empty()) {
    std::string text =
        "The page you are trying to delete is being used as an\r\n \"inheritance\" master page. "
        "The following pages are relying\r\n on this one for their properties:\r\n\r\n";
    for (const std::string& name : inheriting) text += name + "\r\n";
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
    text += "\r\n\r\nYou cannot undo this operation. \r\n\r\nDo you want to continue?";
    if (platform::ShowMessageBox(text, platform::MessageButtons::YesNo,
                                 platform::MessageIcon::Warning,
                                 "Delete Page") != platform::MessageAnswer::Yes)
      return;
    // Inheritance is stored as page names, so these links are cleared before the page they name
    // disappears. The undo step made by RemovePages holds just the removed page, so an undo does
    // not bring the links back.
    for (const std::string& name : inheriting) {
      if (CKivraMenuPage* page = FindPageByName(name)) {
        page->InheritObs.clear();
        page->InheritBG.clear();
      }
    }
  } else if (!ConfirmDeletePage(m_nCurrentPage)) {
    return;
  }
  // One page goes whole, or the notice has said why it cannot.
  static_cast<void>(RemovePages({m_nCurrentPage}, false));
}

void CDesignDoc::FindInheritingPages(std::vector<std::string>* list,
                                     const std::string& name) const {
  if (!list) return;
  list->clear();
  const int count = GetPageCount();
  for (int i = 0; i < count; ++i) {
    // Dereferenced without a test, which relies on each slot below the page count being filled.
    const CKivraMenuPage& p = *m_pages[size_t(i)];
    // A page that inherits both its background and its objects from the named one is listed once.
    if (p.InheritBG == name || p.InheritObs == name) list->push_back(p.Name);
  }
}

bool CDesignDoc::ConfirmDeletePage(int index) {
  // Without a page there is nothing to ask, and the answer counts as no.
  if (!GetPage(index)) return false;
  return platform::ShowMessageBox("Are you sure you want to delete this page?",
                                  platform::MessageButtons::YesNo,
                                  platform::MessageIcon::Question,
                                  "Confirm Delete") == platform::MessageAnswer::Yes;
}

// Records the undo step first, while the pages still exist, then deletes them and trims the step
// to match what went. Returns the number of list entries handled, which is lower than requested
// after a cancel.
int CDesignDoc::RemovePages(const std::vector<int32_t>& indices, bool quiet) {
  if (indices.empty() || !MayDeletePages(int(indices.size()), quiet)) return 0;
  // CreateCheckpoint reports no result, so a new step is recognised by a changed front pointer. It
  // allocates the new step before dropping old ones, so the two addresses differ even when the
  // limit pushes the older step out.
  const CCheckPointInfo* older = m_undoList.empty() ? nullptr : m_undoList.front().get();
  CreateCheckpoint(CP_PAGES_REMOVED, "remove page(s)", false, indices, true);
  CCheckPointInfo* step = m_undoList.empty() || m_undoList.front().get() == older
                              ? nullptr
                              : m_undoList.front().get();
  std::vector<int> slots(indices.begin(), indices.end());
  const int gone = DeletePagesOf(slots.data(), int(slots.size()), quiet, true);
  // Undone, the step must bring back only what went: the pages still there would come twice.
  if (step && gone == 0) {
    DiscardUndoStep(step);
  } else if (step && gone < int(indices.size())) {
    // Deletion runs from the end of the list. For indices 1, 3 and 5 with a cancel after two
    // pages, 5 and 3 are gone, so the step must keep its last two entries.
    KeepLastRemovedPages(*step, gone);
  }
  return gone;
}

// The comparison is strict so that one page remains: with 3 pages, deleting 2 is allowed and
// deleting 3 is refused.
bool CDesignDoc::MayDeletePages(int count, bool quiet) {
  if (count < GetPageCount()) return true;
  if (!quiet)
    platform::ShowMessageBox(
        "You cannot delete all of the pages in your project.\nYou must always have at least "
        "one page.",
        platform::MessageButtons::Ok, platform::MessageIcon::Warning, "Notice");
  return false;
}

// Used when a history step is put back, so the user cannot stop it halfway.
void CDesignDoc::DeletePages(const int* indices, int count, bool quiet) {
  DeletePagesOf(indices, count, quiet, false);
}

// The indices must be in ascending order, because the list is worked through from its end. For 1
// and 3, slot 3 is emptied first and slot 1 is still right; the other way round, the page from
// slot 3 would already have moved to slot 2.
int CDesignDoc::DeletePagesOf(const int* indices, int count, bool quiet, bool cancellable) {
  if (!indices || count <= 0 || !MayDeletePages(count, quiet)) return 0;
  IShellServices* shell = Frame().HasMainFrame() ? GetShellServices() : nullptr;
  if (shell) shell->ShowProgressDialog();
  CProgressDialog* dlg = shell ? shell->GetProgressDialog() : nullptr;
  if (dlg) {
    dlg->SetTitle("Deleting Pages");
    dlg->SetMainText("Deleting page...");
    dlg->SetDetailText(wxString());
    dlg->SetRange(1, count);
    dlg->SetPos(1);
    // An undo step is put back whole: its Cancel would leave the history wrong.
    if (wxWindow* cancel = dlg->FindWindow(wxID_CANCEL)) cancel->Enable(cancellable);
  }
  int last = m_nCurrentPage;
  int handled = 0;
  for (int i = count - 1; i >= 0; --i) {
    const int index = indices[i];
    if (const CKivraMenuPage* page = GetPage(index); page && index >= 0)
      SetProgress(dlg, handled, page->Name);
    // The page the window names when Cancel is clicked stays.
    if (cancellable && shell && (dlg = shell->GetProgressDialog()) != nullptr && dlg->m_nCancel)
      break;
    ++handled;
    if (index >= 0) DeletePageAt(index, false);
    last = index;
  }
  // The last index handled becomes the selection, limited to the slots that remain. Deleting 3 and
  // 4 of five pages ends with index 3 and three pages, so page 2 is selected.
  const int pages = GetPageCount();
  if (last >= pages) last = pages - 1;
  if (last < 0) last = 0;
  RefreshPageTabs();
  if (shell) shell->HideProgressDialog();
  if (Frame().HasMainFrame()) Frame().UpdateProjectExplorer(0);
  SetCurrentPage(last, true);
  if (handled > 0) SetModifiedFlag();
  return handled;
}

// Closes the gap by moving the later pages down one slot. It leaves m_nCurrentPage alone, so the
// caller has to select a page afterwards, as DeletePagesOf does.
void CDesignDoc::DeletePageAt(int index, bool refresh) {
  if (index < 0 || !GetPage(index)) return;
  const int count = GetPageCount();
  // Must come before the reset, while the page object still exists.
  if (index == m_nCurrentPage) ReleasePageResources(GetPage(index));
  m_pages[size_t(index)].reset();
  for (int i = index; i + 1 < count; ++i) m_pages[size_t(i)] = std::move(m_pages[size_t(i + 1)]);
  m_pages[size_t(count - 1)].reset();
  if (refresh) {
    RefreshPageTabs();
    if (Frame().HasMainFrame()) Frame().UpdateProjectExplorer(0);
  }
}

// The target names a gap between pages, counted before the page is taken out: 0 is before the
// first page, and count or -1 is after the last.
void CDesignDoc::MovePage(int index, int target, bool makeCurrent) {
  const int count = GetPageCount();
  if (index < 0 || index >= count) return;
  int t = target == -1 ? count : std::clamp(target, 0, count);
  ReleasePageResources(GetCurrentPage());
  auto page = std::move(m_pages[size_t(index)]);
  int landed;
  // Taking the page out shifts later gaps down by one. Moving page 1 to gap 3 puts page 2 into
  // slot 1, and the moved page lands in slot 2.
  if (index < t) {
    for (int i = index; i < t - 1; ++i) m_pages[size_t(i)] = std::move(m_pages[size_t(i + 1)]);
    landed = t - 1;
  } else {
    for (int i = index; i > t; --i) m_pages[size_t(i)] = std::move(m_pages[size_t(i - 1)]);
    landed = t;
  }
  m_pages[size_t(landed)] = std::move(page);
  if (makeCurrent) SetCurrentPage(landed, true);
  RefreshPageTabs();
  if (Frame().HasMainFrame()) Frame().UpdateProjectExplorer(0);
  SetModifiedFlag();
}

// Records no undo step itself; RestoreCheckpoint, for one, takes its own before calling. The old
// name is copied first because the reference rewrite needs both names after the page has changed.
void CDesignDoc::RenamePage(int index, const std::string& newName, bool renameReferences) {
  CKivraMenuPage* page = index >= 0 ? GetPage(index) : nullptr;
  if (!page || index >= GetPageCount()) return;
  const std::string oldName = page->Name;
  page->Name = newName;
  SetCurrentPage(index, true);
  if (renameReferences)
    ScriptRenameServices().RenameReferences(*this, oldName, newName, true, 0, -1);
  SetModifiedFlag();
  RefreshPageTabs();
  if (Frame().HasMainFrame()) Frame().UpdateProjectExplorer(1);
}
