/*
 * Resolves a property owner to its page or object, and an object back to the index of its page.
 */
#include "document/DesignDoc.h"
#include "document/KivraMenuPage.h"
#include "properties/PropertyModel.h"

CKivraMenuPage* ResolveOwnerPage(const CDesignDoc& doc, const SPropertyOwner& owner) {
  return doc.GetPage(owner.PageIndex);
}

CKivraBaseObject* ResolveOwnerObject(const CDesignDoc& doc, const SPropertyOwner& owner) {
  // Null here means a page owner; below it means a missing page or name.
  if (owner.IsPage()) return nullptr;
  const CKivraMenuPage* page = ResolveOwnerPage(doc, owner);
  return page ? page->FindObjectByName(owner.ObjectName) : nullptr;
}

int FindPageIndexOfObject(const CDesignDoc& doc, const CKivraBaseObject& object) {
  const int current = doc.GetCurrentPageIndex();
  // Trying the current page first avoids the scan for an object placed there.
  if (const CKivraMenuPage* page = doc.GetPage(current); page && page->ContainsObject(&object))
    return current;
  for (int i = 0; i < doc.GetPageCount(); ++i)
    if (const CKivraMenuPage* page = doc.GetPage(i); page && page->ContainsObject(&object))
      return i;
  return -1;
}
