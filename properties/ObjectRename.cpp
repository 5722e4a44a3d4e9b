/*
 * Renames an object of the current page in a fixed order: the name first, then the references in
 * scripts, then the selection.
 */
#include "properties/ObjectRename.h"

#include "document/DesignDoc.h"
#include "document/KivraMenuPage.h"
#include "properties/ScriptRefRenamer.h"

int RenameObject(CDesignDoc* doc, CKivraBaseObject* object, const std::string& newName) {
  CKivraMenuPage* page = doc ? doc->GetCurrentPage() : nullptr;
  if (!object || !page || object->Name == newName) return 0;
  const std::string oldName = object->Name;
  object->Name = newName;
  CScriptRefRenamer renamer;
  renamer.m_bKeepPane = 1;
  renamer.Rename(*doc, oldName, newName, false, object->Type, doc->GetCurrentPageIndex());
  // The selection is held by name, so it would otherwise still point to the old one.
  if (page->Dominant == oldName) {
    page->ClearSelection(1);
    page->SetPrimarySelection(newName, 1);
  }
  return 1;
}
