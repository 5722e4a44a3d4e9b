// Copy, paste and duplicate of design objects through the "QX_CB_CARD_OBJECTS" XML form.
#include <algorithm>
#include <filesystem>

#include "document/DesignDoc.h"
#include "document/ObjectGroupOps.h"
#include "foundation/StringUtil.h"
#include "foundation/TextCodec.h"
#include "foundation/XmlDocument.h"
#include "foundation/XmlValues.h"
#include "objects/DesignEditServices.h"
#include "objects/DesignObjectFactory.h"
#include "objects/KivraImageObject.h"
#include "objects/ObjectClipboard.h"
#include "platform/framework/Prompt.h"

namespace fs = std::filesystem;

namespace {

// Turns design objects into XML text and reads that text back as new objects, so that a copy is
// separate from its source. Paste first gives each group in the text a new id, then imports media
// if the text names another project, and last places, renames, adds and selects the objects one at
// a time. Duplicate takes the same route through an XML document in memory and leaves the
// clipboard alone. A pending insert point is document state that a completed paste uses up.
bool SameNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           // std::tolower is defined only for values of unsigned char and EOF, so the parameter
           // types matter for bytes above 127.
           return std::tolower(x) == std::tolower(y);
         });
}

// Group 0 stays 0, and an id that the map does not list comes back unchanged, which is how a
// caller can recognize a miss.
uint32_t MappedGroup(const std::vector<CGroupIdMapEntry>& map, uint32_t group) {
  for (const CGroupIdMapEntry& entry : map)
    if (group != 0 && entry.OldGroup == group) return entry.NewGroup;
  return group;
}

// The file's extension is listed by one of the project's resource types (the default type,
// which takes any file, does not count).
bool HasKnownResourceType(const CProjectResourceManager& resources, const std::string& file) {
  // extension() includes the dot, so a size below 2 means no extension or a bare dot. ".PNG"
  // becomes "png" for the comparison.
  std::string ext = fs::path(file).extension().string();
  if (ext.size() < 2) return false;
  ext = AsciiLower(ext.substr(1));
  for (const auto& type : resources.GetResourceTypes())
    for (std::string listed : type->Extensions) {
      while (!listed.empty() && listed.front() == '.') listed.erase(0, 1);
      // listed is the loop's own copy, so stripping its dots leaves the type's list unchanged, and
      // entries "png" and ".png" both match.
      if (AsciiLower(listed) == ext) return true;
    }
  return false;
}

// Moves opposite edges by the same amount, so the object's width and height stay as they are.
void Offset(CKivraBaseObject& object, int dx, int dy) {
  object.Left += dx;
  object.Right += dx;
  object.Top += dy;
  object.Bottom += dy;
}

}  // namespace

// The selection is read from pageIndex, but the page name stored in the text is the current
// page's, which is also what paste compares it with.
bool CDesignDoc::CopySelectedObjects(int pageIndex) {
  CKivraMenuPage* current = GetCurrentPage();
  CKivraMenuPage* page = GetPage(pageIndex);
  if (!current || !page) return false;
  std::vector<CKivraBaseObject*> selected;
  page->GetSelectedObjects(selected);
  const std::string text = BuildObjectClipboardText(current->Name, GetPathName(), selected);
  return !text.empty() && CopyTextToClipboard(text, true);
}

void CDesignDoc::BuildGroupIdMap(std::vector<CGroupIdMapEntry>& list) {
  if (!GetCurrentPage() || !IsClipboardXmlOfType(kObjectClipboardTag)) return;
  BuildGroupIdMapOfText(GetClipboardText(), list);
}

// Adds one new id for each distinct nonzero group that list does not have yet: groups 7, 7, 0 and
// 9 add two entries to an empty list, the one for 9 in front. The objects read here serve only for
// this and are dropped.
void CDesignDoc::BuildGroupIdMapOfText(const std::string& text,
                                       std::vector<CGroupIdMapEntry>& list) {
  if (!GetCurrentPage() || !IsXmlTextOfType(text, kObjectClipboardTag)) return;
  CXmlDocument doc;
  if (!doc.SetDocText(textcodec::ToModelText(text)) || !doc.FindElement(kObjectClipboardTag)) return;
  for (const auto& object : ReadClipboardObjects(doc)) {
    if (object->Group == 0) continue;
    const bool known = std::any_of(list.begin(), list.end(), [&](const CGroupIdMapEntry& e) {
      return e.OldGroup == object->Group;
    });
    if (!known)
      list.insert(list.begin(),
                  {object->Group, static_cast<uint32_t>(m_projectInfo.NewGroupId())});
  }
}

void CDesignDoc::PasteObjects(int pageIndex) {
  if (!GetCurrentPage() || !IsClipboardXmlOfType(kObjectClipboardTag)) return;
  PasteObjectsText(pageIndex, GetClipboardText());
}

void CDesignDoc::PasteObjectsText(int pageIndex, const std::string& text) {
  std::vector<CGroupIdMapEntry> map;
  // Done before any object is added, so that all pasted members of one group get the same new id.
  BuildGroupIdMapOfText(text, map);
  // Stays true unless a source name is present and differs. A text without a page or project name
  // therefore counts as coming from here, and without a project name no media is imported.
  bool samePlace = true;
  CKivraMenuPage* current = GetCurrentPage();
  CKivraMenuPage* target = GetPage(pageIndex);
  if (!current || !target || !IsXmlTextOfType(text, kObjectClipboardTag)) return;
  ClearSelection(pageIndex);
  CXmlDocument doc;
  if (!doc.SetDocText(textcodec::ToModelText(text)) || !doc.FindElement(kObjectClipboardTag)) return;

  std::string sourcePage, sourceProject;
  if (XmlReadString(doc, "SourcePageName", sourcePage) && !SameNoCase(sourcePage, current->Name))
    samePlace = false;
  const bool otherProject = XmlReadString(doc, "SourceProjectName", sourceProject) &&
                            !SameNoCase(sourceProject, GetPathName());
  if (otherProject) samePlace = false;

  std::vector<std::unique_ptr<CKivraBaseObject>> pasted = ReadClipboardObjects(doc);

  if (otherProject) {
    // The list is outside input: only files that a pasted object names, inside the source
    // project's resource folders, of a type this project has a folder for. The objects take
    // the paths their copies got, which a name clash makes differ from the source's.
    const std::string refused =
        ImportPastedMedia(doc, DesignEdit().GetResourceBaseFolderOf(sourceProject), pasted,
                          [this](const std::string& file, std::string& stored) {
                            return HasKnownResourceType(m_projectResources, file) &&
                                   m_projectResources.AddFileToResources(file, stored);
                          });
    // Refused files only bring up a warning; the objects are pasted all the same.
    if (!refused.empty())
      platform::ShowMessageBox(refused, platform::MessageButtons::Ok,
                               platform::MessageIcon::Warning, "Paste");
  }

  std::string lastName;
  bool first = true;
  int firstLeft = 0, firstTop = 0;
  for (auto& object : pasted) {
    object->Group = MappedGroup(map, object->Group);
    if (m_bPendingInsert) {
      // The first corner is noted before it is shifted. With the point at 100,50 and objects at
      // 20,30 and 60,30, both move by 80,20 and land at 100,50 and 140,50.
      if (first) {
        firstLeft = object->Left;
        firstTop = object->Top;
      }
      // The first one's corner goes to the point; the others keep their offsets from it.
      Offset(*object, m_pendingInsertX - firstLeft, m_pendingInsertY - firstTop);
    } else if (samePlace) {
      // The shift keeps a copy from lying exactly over its original. On another page or in another
      // project the coordinates are kept.
      Offset(*object, 10, 10);
    }
    first = false;
    // A name is replaced only if it is taken, unlike in duplicate, where each copy is renamed.
    if (ObjectNameExists(object->Name)) object->Name = MakeUniqueObjectName(object->Type);
    // Taken before the move, after which the page owns the object and the unique_ptr is empty.
    CKivraBaseObject* added = object.get();
    target->Objects.push_back(std::move(object));
    SelectObject(added, pageIndex);
    if (auto* image = dynamic_cast<CKivraImageObject*>(added)) image->LoadImage();
    // Read after the renaming, so that the primary selection below looks for the name the object
    // now has.
    lastName = added->Name;
  }
  if (!lastName.empty()) SetPrimarySelection(lastName, pageIndex);
  // The point serves one paste; the next one goes back to the usual placement.
  m_bPendingInsert = 0;
}

void CDesignDoc::DuplicateSelectedObjects() {
  CKivraMenuPage* page = GetCurrentPage();
  if (!page) return;
  CXmlDocument doc;
  doc.AddElement(kObjectClipboardTag);
  std::vector<CKivraBaseObject*> all;
  for (auto& object : page->Objects) all.push_back(object.get());
  for (CKivraBaseObject* object : all) {
    // A copy cut short would duplicate a damaged object: nothing is duplicated.
    if (page->IsObjectSelected(object) && !object->WriteXml(doc)) {
      platform::ShowMessageBox("The selected objects could not be duplicated.",
                               platform::MessageButtons::Ok, platform::MessageIcon::Error,
                               "Duplicate");
      return;
    }
  }
  // Runs only once the selected objects have all been written, so the failure return above leaves
  // the selection as it was.
  for (CKivraBaseObject* object : all) DeselectObject(object, -1);

  CXmlDocument copy;
  if (!copy.SetDocText(doc.GetDocText()) || !copy.FindElement(kObjectClipboardTag)) return;
  std::vector<CGroupIdMapEntry> map;
  for (auto& object : ReadClipboardObjects(copy)) {
    if (object->Group != 0) {
      const uint32_t mapped = MappedGroup(map, object->Group);
      // An unchanged id means that the group is not mapped yet. With two objects in group 4, the
      // first takes the else branch and records a fresh id, and the second finds that id in the
      // map.
      if (mapped != object->Group) {
        object->Group = mapped;
      } else {
        const uint32_t fresh = static_cast<uint32_t>(m_projectInfo.NewGroupId());
        map.insert(map.begin(), {object->Group, fresh});
        object->Group = fresh;
      }
    }
    Offset(*object, 10, 10);
    // The original is still on the page under its name, so each copy gets a new one.
    object->Name = MakeUniqueObjectName(object->Type);
    CKivraBaseObject* added = object.get();
    page->Objects.push_back(std::move(object));
    // The selection goes by name, so the object has to be on the page under its new name first.
    SetPrimarySelection(added->Name, -1);
    Frame().RefreshObjectBrowser();
    Frame().UpdateProjectExplorer(1);
    if (auto* image = dynamic_cast<CKivraImageObject*>(added)) image->LoadImage();
  }
  Frame().RefreshObjectBrowser();
  Frame().UpdateProjectExplorer(1);
}
