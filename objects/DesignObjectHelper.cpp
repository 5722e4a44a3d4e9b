/*
 * Carries out edits on whole design objects: moving, copying, pasting, opening their events for
 * editing and appending a page jump to a script. Pages are reached through IDesignPage and the
 * document through DesignEdit(), which supplies checkpoints, the modified flag and the dialogs.
 * Move and copy both end in InsertObjectInPage, and move first takes ownership through
 * RemoveObjectFromPage. A checkpoint has to precede the change it is meant to undo, while the
 * modified flag and the browser refresh follow it.
 */
#include "objects/DesignObjectHelper.h"

#include <cstdio>
#include <optional>

#include <wx/app.h>
#include <wx/utils.h>

#include "foundation/ScriptString.h"
#include "foundation/XmlDocument.h"
#include "objects/DesignEditServices.h"
#include "objects/DesignObjectFactory.h"
#include "objects/DesignPage.h"
#include "objects/KivraBaseObject.h"
#include "objects/ObjectClipboard.h"
#include "platform/framework/Prompt.h"

namespace {

// Looks the page up by name; a negative result means that the document has no such page.
int PageIndexOf(const IDesignPage& page) {
  return DesignEdit().FindPageIndexByName(page.GetPageName());
}

// The checkpoint of one page, skipped when the page is not part of the document.
void CheckpointPage(const IDesignPage& page, const std::string& undoName) {
  const int index = PageIndexOf(page);
  if (index >= 0) DesignEdit().CreateCheckpoint(0, undoName, false, index, true);
}

// Identity is kind plus exact name, not address, so a pointer to an equal object elsewhere also
// finds the page's entry.
bool SameObject(const CKivraBaseObject& a, const CKivraBaseObject& b) {
  return a.Type == b.Type && a.Name == b.Name;
}

}  // namespace

std::string CDesignObjectHelper::GetTypeBaseName(int32_t code) {
  const SDesignObjectKind* kind = FindDesignObjectKind(code);
  return kind ? std::string(kind->NameBase) : std::string("Object");
}

// Ownership passes from the source list through a local pointer to the destination list, so the
// object keeps its address and is never copied.
void CDesignObjectHelper::MoveObjectToPage(CKivraBaseObject* object, IDesignPage* source,
                                           CKivraBaseObject* target, IDesignPage* destination) {
  if (!object || !source || !destination) return;
  const bool samePageName = source->GetPageName() == destination->GetPageName();
  // Dropping an object on itself must stop here: once removed, it could no longer be found as the
  // target.
  if (target && samePageName && SameObject(*target, *object)) return;
  // A clash can arise only between different pages; within one page the object would clash with
  // its own name.
  if (!samePageName && destination->HasObjectNamed(object->Name)) {
    // Has to come before the rename, so that this undo step still holds the old name.
    CheckpointObjectProperties(source, object);
    object->Name = destination->MakeUniqueObjectName(object->Type);
  }
  object->Group = 0;
  CheckpointPage(*source, "Move Object");
  // The search uses the object's current name, so it runs with the new name if there was a rename.
  std::unique_ptr<CKivraBaseObject> moved = RemoveObjectFromPage(source, object);
  if (!moved) return;
  // The destination gets its own checkpoint, taken while the object is in neither list.
  CheckpointPage(*destination, "Move Object");
  InsertObjectInPage(destination, std::move(moved), target);
  DesignEdit().SetModifiedFlag();
}

// Clones by writing the object to XML and reading that into a fresh object of the same kind. The
// page is touched only after the reading has succeeded, so a failure leaves it unchanged.
CKivraBaseObject* CDesignObjectHelper::CopyObjectToPage(CKivraBaseObject* object,
                                                        IDesignPage* source,
                                                        CKivraBaseObject* target,
                                                        IDesignPage* destination) {
  if (!object || !source || !destination) return nullptr;
  const std::string name = destination->HasObjectNamed(object->Name)
                               ? destination->MakeUniqueObjectName(object->Type)
                               : object->Name;
  std::unique_ptr<CKivraBaseObject> copy = CreateObjectOfType(object->Type);
  if (!copy) return nullptr;
  CXmlDocument doc;
  doc.AddElement("CopyObject");
  if (!object->WriteXml(doc)) return nullptr;
  // After writing, the search for the "Object" child has to start again from the first child.
  doc.ResetChildPosition();
  if (!doc.FindChildElement("Object") || !copy->ReadXml(doc)) return nullptr;
  // Set after ReadXml, which would otherwise overwrite it with what was read from the original.
  copy->Name = name;
  copy->Group = 0;
  CheckpointPage(*destination, "Insert Object");
  // Fetched before the move below empties the smart pointer.
  CKivraBaseObject* result = copy.get();
  InsertObjectInPage(destination, std::move(copy), target);
  return result;
}

std::unique_ptr<CKivraBaseObject> CDesignObjectHelper::RemoveObjectFromPage(
    IDesignPage* page, CKivraBaseObject* object) {
  if (!page || !object) return nullptr;
  IDesignPage::ObjectList& list = page->GetObjectList();
  // Searches from the front-most object to the back, so of two matching entries the front one is
  // taken.
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (!*it || !SameObject(**it, *object)) continue;
    (*it)->ReloadResources();
    // Moved out before the erase, which would otherwise delete the object.
    std::unique_ptr<CKivraBaseObject> removed = std::move(*it);
    // A reverse iterator's base() is one element further on, hence the next(): for the last of
    // three entries, next(it).base() points at index 2.
    list.erase(std::next(it).base());
    DesignEdit().SetModifiedFlag();
    RefreshObjectBrowserPane();
    return removed;
  }
  return nullptr;
}

void CDesignObjectHelper::InsertObjectInPage(IDesignPage* page,
                                             std::unique_ptr<CKivraBaseObject> object,
                                             CKivraBaseObject* target) {
  if (!page || !object) return;
  IDesignPage::ObjectList& list = page->GetObjectList();
  // Stays at the end when there is no target or the target isn't on this page.
  auto at = list.end();
  if (target) {
    for (auto it = list.begin(); it != list.end(); ++it)
      if (*it && SameObject(**it, *target)) {
        // The list runs from back to front, so the position after the target is just in front of
        // it.
        at = std::next(it);
        break;
      }
  }
  list.insert(at, std::move(object));
  DesignEdit().SetModifiedFlag();
  RefreshObjectBrowserPane();
}

bool CDesignObjectHelper::CopyObjectToClipboard(CKivraBaseObject* object, IDesignPage* page) {
  if (!object || !page) return false;
  const std::string text =
      BuildObjectClipboardText(page->GetPageName(), DesignEdit().GetPathName(), {object});
  // Empty text counts as failure and leaves the clipboard alone.
  return !text.empty() && CopyTextToClipboard(text, true);
}

void CDesignObjectHelper::PasteObjectsToPage(IDesignPage* page, bool atPoint,
                                             const wxPoint* point) {
  if (!page || (atPoint && !point)) return;
  // Optional because a busy cursor is wanted only in a running GUI application; once made, it
  // lasts until the function returns.
  std::optional<wxBusyCursor> wait;
  if (wxTheApp && wxTheApp->IsGUI()) wait.emplace();
  std::vector<ClipboardGroupMapEntry> groups;
  MapClipboardGroups(groups);
  if (!IsClipboardXmlOfType(kObjectClipboardTag)) return;
  PasteObjectClipboardText(*page, GetClipboardText(), atPoint ? point : nullptr, groups);
  RefreshObjectBrowserPane();
}

// Works out which sheet page to open first. An event that the object doesn't have gives 2, the
// same as Cancel.
int CDesignObjectHelper::EditObjectEvent(CKivraBaseObject* object, CQXEvent* event) {
  if (!object) return 2;
  const bool hotspot = object->Type == DOT_HOTSPOT;
  int startPage = 0;
  int eventIndex = 0;
  if (event) {
    eventIndex = FindEventIndex(&object->Events, event->Name);
    if (eventIndex < 0) return 2;
    startPage = 2;
    // With an event the start is 2, plus one if the object has "On Click" and is no plug-in, minus
    // one for a hotspot. A button with "On Click" opens at 3, a hotspot with it at 2, a plug-in at
    // 2.
    if (object->FindEvent("On Click") && object->Type != DOT_PLUGIN) ++startPage;
    if (hotspot) --startPage;
  } else {
    startPage = hotspot ? -1 : 0;
  }
  return DesignEdit().ShowObjectProperties(*object, startPage, eventIndex);
}

int CDesignObjectHelper::EditObjectClickEvent(CKivraBaseObject* object) {
  if (!object || !object->FindEvent("On Click")) return 2;
  return DesignEdit().ShowObjectProperties(*object, object->Type == DOT_HOTSPOT ? 1 : 2, 0);
}

int CDesignObjectHelper::EditPageEvent(IDesignPage* page, CQXEvent* event) {
  if (!page) return 2;
  int eventIndex = 0;
  if (event) {
    eventIndex = FindEventIndex(&page->GetPageEvents(), event->Name);
    if (eventIndex < 0) return 2;
  }
  return DesignEdit().ShowPageProperties(*page, 1, eventIndex);
}

// With a null event the first one is selected. A named event is not found in a null list, so
// nothing opens then.
void CDesignObjectHelper::EditProjectEvent(CQXEvent* event) {
  CEventList* events = DesignEdit().GetProjectEvents();
  int eventIndex = 0;
  if (event) {
    eventIndex = FindEventIndex(events, event->Name);
    if (eventIndex < 0) return;
  }
  DesignEdit().EditProjectActions(events, eventIndex);
}

// Preference 1 means never add, 2 means ask, and other values add without asking.
int CDesignObjectHelper::OfferPageJumpAction(IDesignPage* droppedPage, CKivraBaseObject* object) {
  if (!droppedPage || !object) return 0;
  CQXEvent* click = object->FindEvent("On Click");
  if (!click) return 0;
  const int mode = DesignEdit().GetAddPageJumpAction();
  if (mode == 1) return 0;
  if (mode == 2) {
    int answer = 0;
    bool dontAskAgain = false;
    const int closed = DesignEdit().AskDropQuestion(
        "Would you like to add a Page.Jump action to this object's On Click event?", answer,
        dontAskAgain);
    // The answer is remembered only if the question was closed with 1: yes stores 0 (add
    // silently), no stores 1 (never add).
    if (closed == 1 && dontAskAgain) DesignEdit().SetAddPageJumpAction(answer == 1 ? 0 : 1);
    if (closed != 1 || answer != 1) return 0;
  }
  DesignEdit().CreateCheckpoint(0, "Edit Object", false, -1, true);
  click->Script = AppendPageJumpScript(click->Script, droppedPage->GetPageName());
  DesignEdit().SetModifiedFlag();
  RefreshObjectBrowserPane();
  return 1;
}

// Sets the field only; no checkpoint is made and the document isn't marked as modified here.
void CDesignObjectHelper::SetAllObjectsVisibleAtDesignTime(IDesignPage* page, int32_t visible) {
  if (!page) return;
  for (auto& object : page->GetObjectList())
    if (object) object->VisibleAtDesignTime = visible;
}

void CDesignObjectHelper::CheckpointObjectProperties(IDesignPage* page, CKivraBaseObject* object) {
  if (!page || !object) return;
  DesignEdit().CreateCheckpoint(0, GetTypeBaseName(object->Type) + " Properties", false,
                                PageIndexOf(*page), false);
}

int FindEventIndex(const CEventList* events, const std::string& name) {
  if (!events) return -1;
  int index = 0;
  for (const auto& event : *events) {
    if (event && EventNamesEqual(event->Name, name)) return index;
    // Null entries are counted too, so the result is a true position in the list.
    ++index;
  }
  return -1;
}

void RefreshObjectBrowserPane() {
  if (DesignEdit().HasMainFrame()) DesignEdit().RefreshObjectBrowser();
}

// The style follows the Windows message box layout: buttons in the low four bits, icon in the next
// four. 0x24 gives Yes/No with a question icon, and answering Yes returns 6.
int ShowMessageOverMainWindow(const std::string& text, const std::string& caption, int style) {
  using platform::MessageAnswer;
  using platform::MessageButtons;
  using platform::MessageIcon;
  MessageButtons buttons = MessageButtons::Ok;
  switch (style & 0x0F) {
    case 1: buttons = MessageButtons::OkCancel; break;
    case 2: buttons = MessageButtons::AbortRetryIgnore; break;
    case 3: buttons = MessageButtons::YesNoCancel; break;
    case 4: buttons = MessageButtons::YesNo; break;
    case 5: buttons = MessageButtons::RetryCancel; break;
  }
  MessageIcon icon = MessageIcon::None;
  switch (style & 0xF0) {
    case 0x10: icon = MessageIcon::Error; break;
    case 0x20: icon = MessageIcon::Question; break;
    case 0x30: icon = MessageIcon::Warning; break;
    case 0x40: icon = MessageIcon::Information; break;
  }
  wxWindow* parent = DesignEdit().GetMainWindow();
  // Without a main window the box has just an OK button and no caption, so callers can't get a
  // real choice from it.
  if (!parent) buttons = MessageButtons::Ok;
  switch (platform::ShowMessageBox(text, buttons, icon, parent ? caption : std::string(), parent)) {
    case MessageAnswer::Ok: return 1;
    case MessageAnswer::Cancel: return 2;
    case MessageAnswer::Abort: return 3;
    case MessageAnswer::Retry: return 4;
    case MessageAnswer::Ignore: return 5;
    case MessageAnswer::Yes: return 6;
    case MessageAnswer::No: return 7;
  }
  return 0;
}

std::string AppendPageJumpScript(const std::string& script, const std::string& pageName) {
  std::string out = script;
  while (!out.empty() && (out.back() == '\r' || out.back() == '\n')) out.pop_back();
  // Only for a script with content: "a();\r\n\r\n" becomes "a();" plus one line break, while a
  // script of line breaks alone starts directly with the comment line.
  if (!out.empty()) out += "\r\n";
  out += "-- Added by the Drag and Drop Assistant\r\nPage.Jump(\"" + EscapeScriptString(pageName) +
         "\");\r\n";
  return out;
}
