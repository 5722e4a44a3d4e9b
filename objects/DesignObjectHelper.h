#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include <wx/gdicmn.h>

#include "objects/QXEvent.h"

class CKivraBaseObject;
class IDesignPage;

// Operations on design objects as a whole rather than on one kind: moving and copying objects
// between pages, the clipboard, opening event scripts in the property sheets, the page jump of
// the drag-and-drop assistant, unhiding and labelling undo steps. Built on the stack where
// needed; it keeps no state. Every member returns quietly for null arguments.
class CDesignObjectHelper {
 public:
  virtual ~CDesignObjectHelper() = default;

  // What the names of new objects of the kind are made of; "Object" for codes of no kind.
  static std::string GetTypeBaseName(int32_t code);

  // The project explorer's drop of an object on a page (after the target, when one is given).
  void MoveObjectToPage(CKivraBaseObject* object, IDesignPage* source, CKivraBaseObject* target,
                        IDesignPage* destination);
  // A copy of the object put on the destination (after the target); null when it fails. The
  // destination page owns the copy.
  CKivraBaseObject* CopyObjectToPage(CKivraBaseObject* object, IDesignPage* source,
                                     CKivraBaseObject* target, IDesignPage* destination);
  // Unlinks the object (matched by kind and name) from the page without deleting it; the
  // caller takes it over. Null when no entry matches.
  std::unique_ptr<CKivraBaseObject> RemoveObjectFromPage(IDesignPage* page,
                                                         CKivraBaseObject* object);
  // Appends the object (front-most), or inserts it just in front of the target.
  void InsertObjectInPage(IDesignPage* page, std::unique_ptr<CKivraBaseObject> object,
                          CKivraBaseObject* target);
  [[nodiscard]] bool CopyObjectToClipboard(CKivraBaseObject* object, IDesignPage* page);
  // Pastes the clipboard's objects; atPoint asks to put them at the point (then needed).
  void PasteObjectsToPage(IDesignPage* page, bool atPoint, const wxPoint* point);
  // The object's properties sheet on its script page with the event's tab; 1 OK, 2 Cancel
  // (also when nothing was opened).
  int EditObjectEvent(CKivraBaseObject* object, CQXEvent* event);
  int EditObjectClickEvent(CKivraBaseObject* object);
  int EditPageEvent(IDesignPage* page, CQXEvent* event);
  void EditProjectEvent(CQXEvent* event);
  // After a page was dropped on the object: adds a Page.Jump to its "On Click" script (asking
  // first when the preference says so); 1 when it was added.
  int OfferPageJumpAction(IDesignPage* droppedPage, CKivraBaseObject* object);
  void SetAllObjectsVisibleAtDesignTime(IDesignPage* page, int32_t visible);
  // The undo step of a properties edit of the object, labelled by its kind.
  void CheckpointObjectProperties(IDesignPage* page, CKivraBaseObject* object);
};

// The position of the first event of that name (case ignored); -1 for none or a null list.
int FindEventIndex(const CEventList* events, const std::string& name);
// Asks the main frame to refill its object browser, when there is a main frame.
void RefreshObjectBrowserPane();
// A message box over the main window (or a plain one without it); the box's answer.
int ShowMessageOverMainWindow(const std::string& text, const std::string& caption, int style);
// The script after the drag-and-drop assistant added a jump to the page: trailing line breaks
// removed, a line break when anything is left, the comment line and the Page.Jump line with the
// page's name as a Lua string.
std::string AppendPageJumpScript(const std::string& script, const std::string& pageName);
