/*
 * Carries out the editor's commands on the current page: clipboard, selection, stacking, locking,
 * pinning, hiding and sizes. InstallEditCommands fills the frame's router with handlers, each of
 * which also holds a share of the command object, and adds a step that fills in the state of menus
 * and bars. Handlers that change the page themselves record a checkpoint first, then make the
 * change, set the modified flag and refresh the view or panes. File choosers, prompts and the
 * links to other panes go through replaceable hooks. Whether the clipboard holds objects is a
 * cached answer, kept current by an asynchronous request under GTK and by the program's own
 * copies.
 */
#include "shell/EditCommands.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/time.h>

#ifdef KW_HAVE_GTK3
#include <gtk/gtk.h>
#endif

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "document/CheckPointInfo.h"
#include "document/DesignDoc.h"
#include "document/DesignPageAdapter.h"
#include "document/ObjectGroupOps.h"
#include "objects/DesignControlWindow.h"
#include "objects/DesignObjectHelper.h"
#include "objects/KivraButtonObject.h"
#include "objects/KivraFlashObject.h"
#include "objects/KivraImageObject.h"
#include "objects/KivraVideoObject.h"
#include "objects/ObjectClipboard.h"
#include "platform/framework/Prompt.h"
#include "resources/pickers/SelectFileDlg.h"
#include "shell/CommandBars.h"
#include "shell/CommandIds.h"
#include "shell/CommandTable.h"
#include "shell/InsertCommands.h"
#include "shell/MainFrame.h"

namespace {

// The pointer is never null: it starts at the default object, and SetEditCommandHooks turns a null
// argument back into that object. Callers of EditCommandHooks can therefore use the reference
// without a test.
CEditCommandHooks g_defaultHooks;
CEditCommandHooks* g_pHooks = &g_defaultHooks;

// These are the kinds whose file OpenSourceFile can look up. A kind added here without a branch
// there would enable a command that does nothing.
bool IsMediaKind(int32_t type) {
  return type == DOT_BUTTON || type == DOT_IMAGE || type == DOT_FLASH || type == DOT_VIDEO;
}

}  // namespace

// Only the pointer is kept, so the caller still owns the hooks and must pass null, or another
// object, before destroying them.
void SetEditCommandHooks(CEditCommandHooks* hooks) { g_pHooks = hooks ? hooks : &g_defaultHooks; }
CEditCommandHooks& EditCommandHooks() { return *g_pHooks; }

// ---- Default hooks ----

void CEditCommandHooks::ReloadPluginActions() {
  // The hooks object holds no document of its own, so the defaults reach it through the global and
  // do nothing while that is null.
  if (g_pDesignDoc) g_pDesignDoc->ReloadPluginActions();
}

void CEditCommandHooks::UpdateScrollSizes() {
  if (g_pDesignDoc) g_pDesignDoc->Frame().InvalidateView(false);
}

// Cancelling returns false and leaves path as it was. A name without an extension gets one:
// "intro" becomes "intro.xpg", while "intro.zip" is kept.
bool CEditCommandHooks::ChooseExportPageFile(wxWindow* parent, std::string& path) {
  wxFileDialog dlg(parent, "Export Page", wxEmptyString, "*.xpg",
                   "Exported Kivra Page File (*.xpg)|*.xpg|Zip Files (*.zip)|*.zip|"
                   "All Files (*.*)|*.*",
                   wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  if (dlg.ShowModal() != wxID_OK) return false;
  path = dlg.GetPath().ToStdString(wxConvUTF8);
  // The default extension of the old dialog.
  if (wxFileName(dlg.GetPath()).GetExt().empty()) path += ".xpg";
  return true;
}

// Closing with OK but no selected file counts as a cancel, which keeps front() valid. With several
// files selected only the first is used.
bool CEditCommandHooks::ChooseResourceFile(wxWindow* parent, const std::string& resourceType,
                                           const std::string& secondFolder, std::string& path) {
  CSelectFileDlg dlg(parent);
  dlg.m_strResourceType = resourceType;
  dlg.m_strGallerySubFolder = secondFolder;
  if (dlg.ShowModal() != wxID_OK || dlg.GetSelectedPaths().empty()) return false;
  path = dlg.GetSelectedPaths().front();
  return true;
}

// The address goes both ways: its value on entry is the text first shown, and the prompt writes
// its result into the same string.
bool CEditCommandHooks::AskWebAddress(wxWindow* parent, std::string& address) {
  platform::TextPromptRequest request;
  request.caption = "New Web Object";
  request.label = "Start page (web address or file):";
  request.initialText = address;
  request.parent = parent;
  return platform::GetPrompt().PromptText(request, address);
}

// Returns -1 both without a document and when the prompt is cancelled. The document is tested
// first, so no prompt appears when there are no pages to search.
int CEditCommandHooks::RunGoToPageDlg(wxWindow* parent, const std::string& currentName) {
  platform::TextPromptRequest request;
  request.caption = "Go To Page";
  request.label = "Page name:";
  request.initialText = currentName;
  request.parent = parent;
  std::string name;
  if (!g_pDesignDoc || !platform::GetPrompt().PromptText(request, name)) return -1;
  return g_pDesignDoc->FindPageIndexByName(name);
}

// ---- Shared steps ----

void CEditCommands::InvalidateMainWindow() { m_doc.Frame().InvalidateMainWindow(true); }

// The panes and the action library after objects came or went.
void CEditCommands::AfterObjectsChanged(bool reloadActions) {
  // Delete, Cut and Paste ask for the action library to be reloaded as well; ZOrder does not,
  // since it only changes the order of objects that stay on the page.
  m_doc.Frame().RefreshObjectBrowser();
  m_doc.Frame().UpdateProjectExplorer(1);
  if (reloadActions) EditCommandHooks().ReloadPluginActions();
}

// Answers from a cached value and looks again at most every 500 ms. Under GTK a look only sends a
// request, so the call returns the last known answer and a later call picks up the new one. Sent
// at 1000 ms and answered at 1010, it shows in the next call, even one at 1200.
bool CEditCommands::ClipboardHasObjects() {
  const long long now = wxGetLocalTimeMillis().GetValue();
  SClipboardLook& look = *m_pClipboardLook;
  // An arrived answer is taken before the time test; after it, the answer would wait for the rest
  // of the 500 ms.
  if (look.answered) {
    look.answered = false;
    m_bClipboardHasObjects = look.hasObjects;
  }
  // A negative time means no look was made yet. The last test is for a local clock that is set
  // back: from 10000 to 4000 the difference is -6000, which is below 500 and would hold the old
  // answer until the clock caught up.
  if (m_clipboardCheckedAt >= 0 && now - m_clipboardCheckedAt < 500 && now >= m_clipboardCheckedAt)
    return m_bClipboardHasObjects;
  m_clipboardCheckedAt = now;
#ifdef KW_HAVE_GTK3
  // Waiting for the answer ran an event loop of its own each time, the first one also making
  // the toolkit's clipboard window: a few milliseconds at every look.
  if (gdk_display_get_default()) {
    // One request at a time: while an answer is outstanding, further looks return the cached value
    // and send nothing.
    if (look.asking) return m_bClipboardHasObjects;
    // Set before the request goes out, so that a callback running within the call can still clear
    // it.
    look.asking = true;
    struct SAsked {
      std::weak_ptr<SClipboardLook> look;
      int round;
    };
    // The answer may come after this object is gone. The callback therefore gets no pointer to it,
    // only a weak reference to the shared look and the round in which the question was asked.
    gtk_clipboard_request_text(
        gtk_clipboard_get(GDK_SELECTION_CLIPBOARD),
        [](GtkClipboard*, const gchar* text, gpointer data) {
          // Takes over the record allocated for the request, so it is freed on the early return
          // too.
          const std::unique_ptr<SAsked> asked(static_cast<SAsked*>(data));
          const std::shared_ptr<SClipboardLook> look = asked->look.lock();
          // Drops an answer whose owner is gone or whose round has passed. The flags need no reset
          // in the second case, because ClipboardTook cleared them when it raised the round.
          if (!look || look->round != asked->round) return;
          look->asking = false;
          // The result is left in the shared look for the next ClipboardHasObjects call to
          // collect. Null text, which GTK passes when it gets no text, counts as no objects.
          look->answered = true;
          // Only the start tells: the text may be long.
          look->hasObjects =
              text && IsXmlTextOfType(std::string(text, ::strnlen(text, 64)), kObjectClipboardTag);
        },
        new SAsked{m_pClipboardLook, look.round});
    return m_bClipboardHasObjects;
  }
#endif
  // Without GTK or a display the clipboard is read directly, and the answer is current at once.
  m_bClipboardHasObjects = IsClipboardXmlOfType(kObjectClipboardTag);
  return m_bClipboardHasObjects;
}

// Called after the program itself filled the clipboard, so the answer is known without a look.
// Raising the round makes a pending request stale: one sent in round 3 is ignored once a copy has
// moved the count to 4. The 500 ms start again from here.
void CEditCommands::ClipboardTook(bool objects) {
  SClipboardLook& look = *m_pClipboardLook;
  ++look.round;
  look.asking = look.answered = false;
  m_bClipboardHasObjects = objects;
  m_clipboardCheckedAt = wxGetLocalTimeMillis().GetValue();
}

// Finds the object under the pending insert point, or null. With primaryFirst the primary
// selection wins if it lies under the point, even when another object covers it. visibleOnly
// limits just that first choice; the search through the list does not test visibility.
// foundBySearch becomes true only for a result of the list search.
CKivraBaseObject* CEditCommands::ContextObject(bool primaryFirst, bool visibleOnly,
                                               bool frontFirst, bool* foundBySearch) const {
  if (foundBySearch) *foundBySearch = false;
  CKivraMenuPage* page = m_doc.GetCurrentPage();
  if (!page) return nullptr;
  // The point is in view client coordinates; objects are in page coordinates.
  const wxPoint scroll = GetDesignViewScrollPosition();
  // Scrolling is added and the page's origin in the view subtracted: a client x of 100, scrolled
  // by 50, with the page starting at 20, is page x 130.
  const int x = m_doc.m_pendingInsertX + scroll.x - m_doc.m_pageOriginX;
  const int y = m_doc.m_pendingInsertY + scroll.y - m_doc.m_pageOriginY;
  // The right and bottom edges are outside: an object from 10 to 20 covers 10 to 19, so two
  // objects that touch do not both claim the shared edge.
  auto under = [x, y](const CKivraBaseObject& o) {
    return x >= o.Left && x < o.Right && y >= o.Top && y < o.Bottom;
  };
  if (primaryFirst) {
    CKivraBaseObject* primary = page->GetPrimarySelectedObject();
    if (primary && under(*primary) && (!visibleOnly || primary->VisibleAtDesignTime))
      return primary;
  }
  const auto& objects = page->Objects;
  // The list runs from back to front. With five objects a front-first search starts at index 4 and
  // goes down, the other at 0 and goes up.
  for (size_t n = 0; n < objects.size(); ++n) {
    CKivraBaseObject* o = objects[frontFirst ? objects.size() - 1 - n : n].get();
    if (under(*o)) {
      if (foundBySearch) *foundBySearch = true;
      return o;
    }
  }
  return nullptr;
}

// Sets only what it can find out. Without a page, or with nothing under the point, the remaining
// fields keep the values the caller passed in.
void CEditCommands::FillCommandState(CCommandState& state) {
  state.snapToPage = m_doc.m_preferences.SnapToPage != 0;
  state.clipboardHasObjects = ClipboardHasObjects();
  CKivraMenuPage* page = m_doc.GetCurrentPage();
  if (!page) return;
  std::vector<CKivraBaseObject*> selected;
  page->GetSelectedObjects(selected);
  for (const CKivraBaseObject* o : selected) {
    if (o->Group != 0) state.selectionHasGroup = true;
    if (IsMediaKind(o->Type)) state.selectionHasMedia = true;
  }
  // One object per toggle, each taken as its command takes it.
  CKivraBaseObject* lockObject = ContextObject(false, false, true);
  // With no object under the point the lookups below could find none either, so leaving here loses
  // nothing.
  if (!lockObject) return;
  state.contextObjectFound = true;
  state.contextLocked = lockObject->Locked != 0;
  if (CKivraBaseObject* o = ContextObject(true, false, true)) {
    state.contextKeepAspect = o->MaintainAspectRatio != 0;
    state.contextAspectLocked = o->Locked != 0;
  }
  if (CKivraBaseObject* o = ContextObject(true, true, false)) {
    state.contextPinned = o->Pin != 0;
    state.contextHidden = o->VisibleAtDesignTime == 0;
    // Pin and hide are judged on the same object, so one lock flag serves both.
    state.contextPinLocked = state.contextHideLocked = o->Locked != 0;
  }
}

// ---- Edit and clipboard ----

void CEditCommands::NextPage(int step) {
  // An empty document must leave here, because the count is the divisor below.
  const int count = m_doc.GetPageCount();
  if (count <= 0) return;
  // The count is added because a C++ remainder can be negative: with five pages, stepping back
  // from index 0 gives -1, then 4, the last page. Stepping on from 4 gives 5 % 5, the first page.
  const int next = ((m_doc.GetCurrentPageIndex() + step) % count + count) % count;
  m_doc.SetCurrentPage(next, true);
}

void CEditCommands::Undo() {
  // With nothing to undo a key press ends here and causes no redraw.
  if (m_doc.GetUndoList().empty()) return;
  m_doc.Undo();
  EditCommandHooks().UpdateScrollSizes();
}

void CEditCommands::Redo() {
  if (m_doc.GetRedoList().empty()) return;
  m_doc.Redo();
  EditCommandHooks().UpdateScrollSizes();
}

void CEditCommands::Delete() {
  if (!EditCommandHooks().HasDesignView() || !m_doc.GetPrimarySelectedObject(-1)) return;
  // The checkpoint must come before the deletion, or undo would have no state with the objects in
  // it.
  m_doc.CreateCheckpoint(CP_PAGE, "delete object(s)", false, m_doc.GetCurrentPageIndex(), true);
  m_doc.DeleteSelectedObjects(-1);
  // The primary selection is kept by name, and that name may now belong to a deleted object.
  m_doc.SetPrimarySelection("", -1);
  m_doc.SetModifiedFlag();
  m_doc.Frame().InvalidateView(true);
  EditCommandHooks().UpdateScrollSizes();
  AfterObjectsChanged(true);
}

void CEditCommands::Cut() {
  if (!EditCommandHooks().HasDesignView() || !m_doc.GetPrimarySelectedObject(-1)) return;
  // The objects leave the page only once the clipboard holds them.
  if (!CopyObjectsOrSay()) return;
  // Records the new clipboard content at once, so the Paste command's state does not wait for the
  // next look.
  ClipboardTook(true);
  m_doc.CreateCheckpoint(CP_PAGE, "cut object(s)", false, m_doc.GetCurrentPageIndex(), true);
  m_doc.DeleteSelectedObjects(-1);
  m_doc.SetPrimarySelection("", -1);
  m_doc.SetModifiedFlag();
  m_doc.Frame().InvalidateView(false);
  AfterObjectsChanged(true);
  EditCommandHooks().UpdateScrollSizes();
}

void CEditCommands::Copy() {
  // The page stays as it is, so unlike Cut this needs no design view, checkpoint or modified flag.
  if (!m_doc.GetPrimarySelectedObject(-1)) return;
  if (CopyObjectsOrSay()) ClipboardTook(true);
}

// Shared by Cut and Copy. On failure the user is told here and false is returned, which stops Cut
// before it deletes anything.
bool CEditCommands::CopyObjectsOrSay() {
  if (m_doc.CopySelectedObjects(-1)) return true;
  platform::ShowMessageBox("The selected objects could not be put on the clipboard.",
                           platform::MessageButtons::Ok, platform::MessageIcon::Error, "Copy");
  return false;
}

// Reads the clipboard directly instead of asking ClipboardHasObjects, whose cached answer may be
// out of date.
void CEditCommands::Paste() {
  // A key press reaches the handler whatever the item's state: without objects on the
  // clipboard no empty undo step is recorded.
  if (!EditCommandHooks().HasDesignView() || !m_doc.GetCurrentPage() ||
      !IsClipboardXmlOfType(kObjectClipboardTag))
    return;
  m_doc.CreateCheckpoint(CP_PAGE, "paste object(s)", false, m_doc.GetCurrentPageIndex(), true);
  m_doc.PasteObjects(-1);
  m_doc.SetModifiedFlag();
  m_doc.Frame().InvalidateView(false);
  AfterObjectsChanged(true);
}

void CEditCommands::SelectAll() {
  CKivraMenuPage* page = m_doc.GetCurrentPage();
  if (!page) return;
  m_doc.Frame().ResetSelectionCounters();
  bool first = true;
  // Hidden and locked objects are passed over. The first one left, the one furthest back, becomes
  // the primary selection.
  for (auto& object : page->Objects) {
    if (!object->VisibleAtDesignTime || object->Locked) continue;
    if (first) m_doc.SetPrimarySelection(object->Name, -1);
    first = false;
    m_doc.SelectObject(object.get(), -1);
  }
  InvalidateMainWindow();
}

void CEditCommands::ZOrder(int id) {
  switch (id) {
    case cmd::kBringForward: m_doc.BringObjectsForward(); break;
    case cmd::kSendToBack: m_doc.SendObjectsToBack(); break;
    case cmd::kSendBackward: m_doc.SendObjectsBackward(); break;
    case cmd::kBringToFront: m_doc.BringObjectsToFront(); break;
    // An unknown id returns before the panes are refreshed.
    default: return;
  }
  AfterObjectsChanged(false);
}

void CEditCommands::ExportPage() {
  std::string path;
  if (!EditCommandHooks().ChooseExportPageFile(m_pParent, path)) return;
  // ExportPages takes an array of page indexes and its length; the address of this one index
  // serves as an array of one.
  const int index = m_doc.GetCurrentPageIndex();
  if (!m_doc.ExportPages(path, &index, 1))
    platform::ShowMessageBox("Failed to export pages.", platform::MessageButtons::Ok,
                             platform::MessageIcon::Warning, "Export Error", m_pParent);
}

void CEditCommands::ToggleSnapToPage() {
  // This is a preference, not part of the project: it is saved at once, with no undo step and no
  // modified flag.
  m_doc.m_preferences.SnapToPage = m_doc.m_preferences.SnapToPage ? 0 : 1;
  m_doc.m_preferences.SaveAndReport();
}

// ---- Selection ----

void CEditCommands::SelectNone() {
  m_doc.ClearSelection(-1);
  InvalidateMainWindow();
}

void CEditCommands::InvertSelection() {
  CKivraMenuPage* page = m_doc.GetCurrentPage();
  if (!page) return;
  // The loop walks its own list of pointers, so it does not depend on the page's list while the
  // selection calls run.
  std::vector<CKivraBaseObject*> objects;
  for (auto& o : page->Objects) objects.push_back(o.get());
  // The first object that becomes selected is made primary. With A, B and C on the page and B
  // selected, A becomes primary, B is deselected and C is added. Hidden objects keep their state.
  bool first = true;
  for (CKivraBaseObject* o : objects) {
    if (!o->VisibleAtDesignTime) continue;
    if (page->IsObjectSelected(o)) {
      m_doc.DeselectObject(o, -1);
    } else if (first) {
      m_doc.SetPrimarySelection(o->Name, -1);
      first = false;
    } else {
      m_doc.SelectObject(o, -1);
    }
  }
  InvalidateMainWindow();
}

// Moves the selection one place in the stacking order. With four objects, below from index 0 gives
// (0 + 4 - 1) % 4 = 3, the front one; the count is added first because the index is unsigned and
// cannot go below zero. A single object leads back to itself.
void CEditCommands::SelectNextObject(bool above) {
  CKivraMenuPage* page = m_doc.GetCurrentPage();
  const CKivraBaseObject* primary = page ? page->GetPrimarySelectedObject() : nullptr;
  if (!primary) return;
  const auto& objects = page->Objects;
  const size_t count = objects.size();
  size_t at = 0;
  while (at < count && objects[at].get() != primary) ++at;
  // A primary object that is not in the page's list has no neighbours to move to.
  if (at == count) return;
  // Above walks towards the front (the list's tail), below towards the back; both wrap.
  const size_t next = above ? (at + 1) % count : (at + count - 1) % count;
  const std::string name = objects[next]->Name;
  m_doc.ClearSelection(-1);
  m_doc.SetPrimarySelection(name, -1);
  InvalidateMainWindow();
}

void CEditCommands::Duplicate() {
  if (!EditCommandHooks().HasDesignView() || !m_doc.GetCurrentPage()) return;
  // Recorded before the copies are made, so undo returns to the page without them.
  m_doc.CreateCheckpoint(CP_PAGE, "Duplicate object(s)", false, m_doc.GetCurrentPageIndex(),
                         true);
  m_doc.DuplicateSelectedObjects();
  m_doc.SetModifiedFlag();
  m_doc.Frame().InvalidateView(false);
  EditCommandHooks().UpdateScrollSizes();
}

void CEditCommands::ToggleRelativeToPage() {
  // Unlike the snap setting, this is only switched in the document object; nothing is saved here.
  m_doc.m_bRelativeToPage = m_doc.m_bRelativeToPage ? 0 : 1;
}

// ---- Object toggles ----

void CEditCommands::ContextLockToggle() {
  // The project explorer may claim the command; then nothing here runs, not even the redraw.
  if (EditCommandHooks().ExplorerTakesCommand(cmd::kContextLock)) return;
  bool bySearch = false;
  CKivraBaseObject* object = ContextObject(true, false, true, &bySearch);
  if (object) {
    const int32_t locked = object->Locked ? 0 : 1;
    // The step is recorded before the flags change, so that undo gives the old state back.
    if (locked) {
      m_doc.LockSelectedObjects(false);
    } else {
      m_doc.CreateCheckpoint(CP_PAGE, "unlock object(s)", false, m_doc.GetCurrentPageIndex(),
                             true);
      m_doc.SetModifiedFlag();
    }
    // The object under the point need not be part of the selection, so its own flag is set here
    // whatever the call above covered.
    object->Locked = locked;
    // A group is locked or unlocked as a whole; group 0 means the object is in none.
    if (object->Group != 0) m_doc.GroupOps().SetGroupLocked(object->Group, locked);
    if (locked) {
      m_doc.DeselectObject(object, -1);
    } else {
      // An unlocked object becomes the only selection and the primary one. Its group is added only
      // when the object was found by the search; a primary object that was under the point is
      // selected alone.
      m_doc.ClearSelection(-1);
      m_doc.SelectObjectByName(object->Name, -1);
      m_doc.SetPrimarySelection(object->Name, -1);
      if (bySearch && object->Group != 0) m_doc.GroupOps().SelectObjectGroup(object->Group);
    }
  }
  InvalidateMainWindow();
}

void CEditCommands::KeepAspectToggle() {
  CKivraBaseObject* object = m_doc.GetPrimarySelectedObject(-1);
  if (!object) return;
  // A label's own flag is not switched, but its group below still receives the label's present
  // value.
  if (object->Type != DOT_LABEL) m_doc.SetKeepAspectRatio(object->MaintainAspectRatio == 0);
  // The field is read again after the call above, so the group gets the new value and not the one
  // tested before.
  if (object->Group != 0)
    m_doc.GroupOps().SetGroupKeepAspectRatio(object->Group, object->MaintainAspectRatio);
}

void CEditCommands::PinToggle() {
  if (EditCommandHooks().ExplorerTakesCommand(cmd::kContextPin)) return;
  CKivraBaseObject* object = m_doc.GetPrimarySelectedObject(-1);
  if (!object) return;
  // The primary object decides the direction for the whole selection: if it is pinned, everything
  // selected is unpinned, even when some of the others were not pinned.
  if (object->Pin) m_doc.UnpinSelectedObjects(false);
  else m_doc.PinSelectedObjects(false);
  // Uses the object's state after the change, so this must stay behind the two calls above.
  if (object->Group != 0) m_doc.GroupOps().SetGroupPinned(object->Group, object->Pin);
}

void CEditCommands::Hide(int id) {
  // Only the context menu's command is offered to the explorer; the plain Hide command goes
  // straight to the selected objects.
  if (id == cmd::kContextHide && EditCommandHooks().ExplorerTakesCommand(id)) return;
  m_doc.HideSelectedObjects();
  m_doc.Frame().UpdateProjectExplorer(1);
}

void CEditCommands::ShowAll() {
  CKivraMenuPage* page = m_doc.GetCurrentPage();
  if (!page) return;
  m_doc.CreateCheckpoint(CP_PAGE, "unhide objects", false, m_doc.GetCurrentPageIndex(), true);
  CDesignPageAdapter adapter(*page);
  // The helper works on the adapter rather than on the page class, so the page is wrapped just for
  // this call.
  CDesignObjectHelper().SetAllObjectsVisibleAtDesignTime(&adapter, 1);
  m_doc.SetModifiedFlag();
  m_doc.Frame().UpdateProjectExplorer(1);
  InvalidateMainWindow();
}

void CEditCommands::ResetObjectSize() {
  CKivraMenuPage* page = m_doc.GetCurrentPage();
  if (!page) return;
  m_doc.CreateCheckpoint(CP_PAGE, "Reset Object Size", false, m_doc.GetCurrentPageIndex(), true);
  bool changed = false;
  for (auto& holder : page->Objects) {
    CKivraBaseObject& object = *holder;
    if (!page->IsObjectSelected(&object) || object.Locked) continue;
    int width = 0, height = 0;
    // Objects for which no natural size can be measured are left as they are.
    if (!MeasureNaturalSize(m_doc, object, false, width, height)) continue;
    const int32_t oldLeft = object.Left, oldTop = object.Top, oldRight = object.Right,
                  oldBottom = object.Bottom;
    // The top left corner stays in place: Left 40 and a width of 200 put Right at 240.
    object.Right = object.Left + width;
    object.Bottom = object.Top + height;
    // Must follow the new edges, so that the ratios are set from the new size.
    SetAspectRatios(object);
    changed = true;
    EditCommandHooks().UpdateScrollSizes();
    // Covers the old and the new rectangle with 10 units around them, or a shrinking object would
    // leave its former outline on screen. If Right goes from 300 to 240, the area still reaches
    // 310.
    m_doc.Frame().InvalidatePageRect(std::min(oldLeft, object.Left) - 10,
                                     std::min(oldTop, object.Top) - 10,
                                     std::max(oldRight, object.Right) + 10,
                                     std::max(oldBottom, object.Bottom) + 10);
    if (auto* image = dynamic_cast<CKivraImageObject*>(&object)) image->LoadImage();
  }
  // A size change is a change of the project, to be saved like any other.
  if (changed) m_doc.SetModifiedFlag();
}

void CEditCommands::OpenSourceFile() {
  const CKivraBaseObject* object = m_doc.GetPrimarySelectedObject(-1);
  if (!object) return;
  // Stays empty for a kind without a media file and for an object with no file set; in both cases
  // the command ends quietly.
  std::string stored;
  if (auto* b = dynamic_cast<const CKivraButtonObject*>(object)) stored = b->Filename;
  else if (auto* i = dynamic_cast<const CKivraImageObject*>(object)) stored = i->Filename;
  else if (auto* f = dynamic_cast<const CKivraFlashObject*>(object)) stored = f->Filename;
  else if (auto* v = dynamic_cast<const CKivraVideoObject*>(object)) stored = v->MovieFile;
  if (stored.empty()) return;
  CMediaEditorManager& editors = m_doc.m_preferences.MediaEditors;
  if (!editors.OpenWithEditor(m_doc.m_projectResources.GetAbsolutePath(stored), m_pParent))
    platform::ShowMessageBox(editors.GetLastErrorText(), platform::MessageButtons::Ok,
                             platform::MessageIcon::None, {}, m_pParent);
}

void CEditCommands::EditObjectEvents() {
  CKivraBaseObject* object = m_doc.GetPrimarySelectedObject(-1);
  if (!object) return;
  // The script editor starts at the event used last for this object, and the value left in start
  // after the call is remembered for the next time.
  int start = object->LastScriptEvent;
  m_doc.EditProjectActions(object->Events, start, false);
  object->LastScriptEvent = start;
  m_doc.Frame().InvalidatePageRect(object->Left, object->Top, object->Right, object->Bottom);
}

void CEditCommands::ObjectListChosen() {
  CKivraMenuPage* page = m_doc.GetCurrentPage();
  if (!page) return;
  const std::string text = EditCommandHooks().GetObjectListText();
  // The old selection goes first, so a text that matches no object leaves nothing selected.
  page->Dominant.clear();
  m_doc.ClearSelection(-1);
  for (auto& object : page->Objects)
    if (object->Name == text) m_doc.SetPrimarySelection(object->Name, -1);
  InvalidateMainWindow();
}

// ---- Installation ----

void CEditCommands::Install(CCommandRouter& r, std::shared_ptr<void> keepAlive) {
  // The handlers capture a raw this, so each also holds keepAlive; the object then lives as long
  // as the router keeps a handler. The router itself is captured by reference only in these two
  // helpers, which are not used after Install returns.
  auto call = [&r, keepAlive](int id, std::function<void()> fn) {
    r.SetHandler(id, [fn = std::move(fn), keepAlive](int) { fn(); });
  };
  // Passes on the id the router was called with, for operations that serve several commands.
  auto ranged = [&r, keepAlive](int id, std::function<void(int)> fn) {
    r.SetHandler(id, [fn = std::move(fn), keepAlive](int chosen) { fn(chosen); });
  };
  CDesignDoc& doc = m_doc;

  // The commands that are one operation of this object.
  static constexpr std::pair<int, void (CEditCommands::*)()> kOwn[] = {
      {cmd::kUndo, &CEditCommands::Undo},
      {cmd::kRedo, &CEditCommands::Redo},
      {cmd::kDelete, &CEditCommands::Delete},
      {cmd::kCut, &CEditCommands::Cut},
      {cmd::kCopy, &CEditCommands::Copy},
      {cmd::kPaste, &CEditCommands::Paste},
      {cmd::kSelectAll, &CEditCommands::SelectAll},
      {cmd::kExportPages, &CEditCommands::ExportPage},
      {cmd::kSnapToPage, &CEditCommands::ToggleSnapToPage},
      {cmd::kSelectNone, &CEditCommands::SelectNone},
      {cmd::kInvertSelection, &CEditCommands::InvertSelection},
      {cmd::kDuplicateObjects, &CEditCommands::Duplicate},
      {cmd::kToPage, &CEditCommands::ToggleRelativeToPage},
      {cmd::kContextLock, &CEditCommands::ContextLockToggle},
      {cmd::kContextKeepAspect, &CEditCommands::KeepAspectToggle},
      {cmd::kContextPin, &CEditCommands::PinToggle},
      {cmd::kShowAllHidden, &CEditCommands::ShowAll},
      {cmd::kResetSize, &CEditCommands::ResetObjectSize},
      {cmd::kEditSourceMedia, &CEditCommands::OpenSourceFile},
      {cmd::kEditObjectEvents, &CEditCommands::EditObjectEvents},
      {cmd::kObjectCombo, &CEditCommands::ObjectListChosen},
      {cmd::kRefreshPage, &CEditCommands::RefreshCurrentPage},
      {cmd::kPageCombo, &CEditCommands::PageListChosen},
      {cmd::kMovePageUp, &CEditCommands::MovePageUp},
      {cmd::kMovePageDown, &CEditCommands::MovePageDown},
      {cmd::kGoToPage, &CEditCommands::GoToPage},
      {cmd::kOrganizePages, &CEditCommands::OrganizePages},
      {cmd::kPageEvents, &CEditCommands::EditPageEvents},
      {cmd::kInsertPageAt, &CEditCommands::InsertPage},
  };
  // The member pointer is copied by name into the capture because C++17 does not let a lambda
  // capture a structured binding directly.
  for (const auto& [id, fn] : kOwn)
    r.SetHandler(id, [this, fn = fn, keepAlive](int) { (this->*fn)(); });

  call(cmd::kAddPage, [this] {
    m_doc.AddPage();
    m_doc.Frame().InvalidateView(true);
  });
  call(cmd::kNextPage, [this] { NextPage(1); });
  call(cmd::kPreviousPage, [this] { NextPage(-1); });
  // Operations of the document that record their own undo step and refresh.
  static constexpr std::pair<int, void (CDesignDoc::*)()> kDocOps[] = {
      {cmd::kAlignLeft, &CDesignDoc::AlignObjectsLeft},
      {cmd::kAlignCentreH, &CDesignDoc::CenterObjectsHorizontally},
      {cmd::kAlignRight, &CDesignDoc::AlignObjectsRight},
      {cmd::kAlignTop, &CDesignDoc::AlignObjectsTop},
      {cmd::kAlignCentreV, &CDesignDoc::CenterObjectsVertically},
      {cmd::kAlignBottom, &CDesignDoc::AlignObjectsBottom},
      {cmd::kCentreOnPageH, &CDesignDoc::CenterObjectsHorizontallyOnPage},
      {cmd::kCentreOnPageV, &CDesignDoc::CenterObjectsVerticallyOnPage},
      {cmd::kSpaceEvenlyH, &CDesignDoc::SpaceObjectsHorizontally},
      {cmd::kSpaceEvenlyV, &CDesignDoc::SpaceObjectsVertically},
      {cmd::kRemovePage, &CDesignDoc::RemovePage},
      {cmd::kDuplicatePage, &CDesignDoc::DuplicatePage},
  };
  // These handlers refer to the document directly, so it must outlive the router's use of them.
  for (const auto& [id, fn] : kDocOps) call(id, [&doc, fn = fn] { (doc.*fn)(); });
  // The first flag matches heights and the second widths, as the three commands here show.
  call(cmd::kSameWidth, [&doc] { doc.MatchObjectSizes(false, true); });
  call(cmd::kSameHeight, [&doc] { doc.MatchObjectSizes(true, false); });
  call(cmd::kSameSize, [&doc] { doc.MatchObjectSizes(true, true); });
  for (int id : {cmd::kBringForward, cmd::kSendToBack, cmd::kSendBackward, cmd::kBringToFront})
    ranged(id, [this](int chosen) { ZOrder(chosen); });
  call(cmd::kLock, [&doc] { doc.LockSelectedObjects(false); });
  call(cmd::kUnlock, [&doc] { doc.UnlockSelectedObjects(false); });
  call(cmd::kUnlockAll, [&doc] { doc.UnlockSelectedObjects(true); });

  // Selection and the object toggles.
  call(cmd::kSelectPrevious, [this] { SelectNextObject(true); });
  // Next goes towards the back of the stacking order and Previous towards the front.
  call(cmd::kSelectNext, [this] { SelectNextObject(false); });
  call(cmd::kGroup, [this] {
    m_doc.GroupOps().GroupSelectedObjects();
    // Grouping changes the objects' Group fields, which are saved: without the mark a close
    // would not ask and the grouping would be lost.
    m_doc.SetModifiedFlag();
    m_doc.Frame().InvalidateView(true);
  });
  call(cmd::kUngroup, [this] {
    m_doc.GroupOps().UngroupSelectedObjects();
    m_doc.SetModifiedFlag();
    m_doc.Frame().InvalidateView(true);
  });
  call(cmd::kPin, [&doc] { doc.PinSelectedObjects(false); });
  call(cmd::kUnpin, [&doc] { doc.UnpinSelectedObjects(false); });
  for (int id : {cmd::kHide, cmd::kContextHide})
    ranged(id, [this](int chosen) { Hide(chosen); });
}

void InstallEditCommands(CMainFrame& frame, CDesignDoc& doc) {
  // Each object is passed to its own Install as keepAlive. When these local pointers end, the
  // router's handlers and the hook below keep the objects alive.
  auto edit = std::make_shared<CEditCommands>(doc, &frame);
  auto insert = std::make_shared<CInsertCommands>(doc, &frame);
  edit->Install(frame.Router(), edit);
  insert->Install(frame.Router(), insert);
  CMainFrame::Hooks& hooks = frame.GetHooks();
  // The hook set earlier is copied into the new one and runs first, so its results are kept unless
  // this step sets the same fields. Without the copy the assignment would discard it.
  hooks.fillCommandState = [before = hooks.fillCommandState, edit](CCommandState& state) {
    if (before) before(state);
    edit->FillCommandState(state);
  };
}
