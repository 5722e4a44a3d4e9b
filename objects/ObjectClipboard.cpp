/*
 * Moves text, raw bytes and design objects through the system clipboard. Copying turns objects
 * into one XML text holding the source page, the source project, the objects and the full paths of
 * their media files. Pasting parses that text, brings in media when the project differs, then
 * regroups, moves and renames the objects and adds them to the page. The group map has to be
 * filled from the same text before pasting, because a group without an entry keeps its old number.
 */
#include "objects/ObjectClipboard.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include "foundation/FileEntry.h"
#include "foundation/Paths.h"
#include "foundation/TextCodec.h"
#include "foundation/XmlDocument.h"
#include "foundation/XmlValues.h"
#include "objects/DesignDocServices.h"
#include "objects/DesignEditServices.h"
#include "objects/DesignObjectFactory.h"
#include "objects/DesignPage.h"
#include "objects/KivraButtonObject.h"
#include "objects/KivraFlashObject.h"
#include "objects/KivraHotspotObject.h"
#include "objects/KivraImageObject.h"
#include "objects/KivraParagraphObject.h"
#include "objects/KivraTextObject.h"
#include "objects/KivraVideoObject.h"
#include "objects/XmlHelpers.h"
#include "platform/framework/Prompt.h"

namespace {

// Largest clipboard block read for a named format: the clipboard is anyone's.
constexpr size_t kMaxClipboardData = 64u << 20;

// The order matters: the clipboard object is only asked for once a GUI application is known to
// exist. Without one the copy functions return false and the readers return nothing.
bool HaveClipboard() { return wxTheApp && wxTheApp->IsGUI() && wxTheClipboard; }

// The casts to unsigned char are required, since std::tolower is undefined for negative values
// other than EOF.
bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

bool HasText() {
  return wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT);
}

// A sound field counts only while its mode is 2; in other modes a file name left in it is ignored.
// The modes are parameters because the hotspot class names those members differently.
template <class T>
void VisitSounds(T& o, int32_t overMode, int32_t clickMode,
                 const std::function<void(std::string&)>& visit) {
  if (overMode == 2) visit(o.MouseOverSound);
  if (clickMode == 2) visit(o.MouseClickSound);
}

// Gives paths a common form so that plain string comparison works. Symbolic links and ".." parts
// are resolved as far as the path exists; if that fails, the path is only tidied as text, so
// "a/b/../c" becomes "a/c".
std::string Normal(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::weakly_canonical(StoredToNativePath(path), ec);
  return ec ? std::filesystem::path(StoredToNativePath(path)).lexically_normal().string()
            : p.string();
}

}  // namespace

bool CopyTextToClipboard(const std::string& text, bool emptyFirst) {
  if (!HaveClipboard()) return false;
  wxClipboardLocker lock;
  if (!lock) return false;
  auto* data = new wxTextDataObject(wxString::FromUTF8(text));  // the clipboard owns it
  // SetData replaces what the clipboard holds, while AddData puts this format beside the data
  // already there. To offer several formats, only the first call should pass emptyFirst.
  return emptyFirst ? wxTheClipboard->SetData(data) : wxTheClipboard->AddData(data);
}

std::string GetClipboardText() {
  if (!HaveClipboard()) return {};
  wxClipboardLocker lock;
  if (!lock || !HasText()) return {};
  wxTextDataObject data;
  if (!wxTheClipboard->GetData(data)) return {};
  return std::string(data.GetText().utf8_str());
}

std::string GetClipboardTextPrefix(int count) {
  // The count is in UTF-8 bytes, not characters, and a count outside 0 to 1024 gives an empty
  // string.
  if (count < 0 || count > 1024) return {};
  std::string text = GetClipboardText();
  if (text.size() > static_cast<size_t>(count)) text.resize(static_cast<size_t>(count));
  return text;
}

// The text must begin with the bare tag, in any case: for the tag "X" both "<X>" and "<x>" pass,
// but leading spaces or attributes do not. Only 50 bytes are looked at, so a tag name longer than
// 48 bytes can never match.
bool IsXmlTextOfType(const std::string& text, const std::string& tag) {
  const std::string want = "<" + tag + ">";
  const std::string prefix = text.substr(0, 50);
  return prefix.size() >= want.size() && SameNoCase(prefix.substr(0, want.size()), want);
}

bool IsClipboardXmlOfType(const std::string& tag) {
  return IsXmlTextOfType(GetClipboardTextPrefix(50), tag);
}

bool PutClipboardBytes(const std::string& formatName, const std::vector<uint8_t>& bytes,
                       bool emptyFirst) {
  if (formatName.empty() || !HaveClipboard()) return false;
  wxClipboardLocker lock;
  if (!lock) return false;
  auto* data = new wxCustomDataObject(wxDataFormat(wxString::FromUTF8(formatName)));
  // The data object makes its own copy, so the caller's vector may go away afterwards.
  data->SetData(bytes.size(), bytes.data());
  return emptyFirst ? wxTheClipboard->SetData(data) : wxTheClipboard->AddData(data);
}

std::optional<std::vector<uint8_t>> GetClipboardBytes(const std::string& formatName) {
  if (formatName.empty() || !HaveClipboard()) return std::nullopt;
  wxClipboardLocker lock;
  if (!lock) return std::nullopt;
  const wxDataFormat format(wxString::FromUTF8(formatName));
  if (!wxTheClipboard->IsSupported(format)) return std::nullopt;
  wxCustomDataObject data(format);
  // A block of exactly 64 MiB, 67,108,864 bytes, is still accepted; anything larger is treated
  // like missing data.
  if (!wxTheClipboard->GetData(data) || data.GetSize() > kMaxClipboardData) return std::nullopt;
  const auto* p = static_cast<const uint8_t*>(data.GetData());
  return std::vector<uint8_t>(p, p + data.GetSize());
}

bool ExchangeClipboardText(int mode, std::string& text, const std::string& formatName) {
  if ((mode != 0 && mode != 1) || formatName.empty()) return false;
  if (mode == 0) {
    if (text.empty()) return false;
    std::vector<uint8_t> bytes(text.begin(), text.end());
    // The closing zero marks the end for the reading side: "abc" is stored as four bytes.
    bytes.push_back(0);
    return PutClipboardBytes(formatName, bytes, true);
  }
  const std::optional<std::vector<uint8_t>> bytes = GetClipboardBytes(formatName);
  if (!bytes) return false;
  // Reading stops at the first zero, or takes the whole block if there is none. The result is
  // appended, so a caller who wants only the clipboard's text must pass an empty string.
  const auto end = std::find(bytes->begin(), bytes->end(), uint8_t{0});
  text.append(bytes->begin(), end);
  return true;
}

// Visits the fields by reference, so the same walk serves for collecting names and for rewriting
// them after an import. Empty fields are skipped, and an object of a kind not handled here gets no
// visit. A new kind with media needs a branch here, or its files will not travel with it.
void ForEachObjectMediaField(CKivraBaseObject& object,
                             const std::function<void(std::string&)>& visit) {
  const auto named = [&visit](std::string& field) {
    if (!field.empty()) visit(field);
  };
  if (auto* o = dynamic_cast<CKivraButtonObject*>(&object)) {
    named(o->Filename);
    VisitSounds(*o, o->MouseOverSndMode, o->MouseClickSndMode, named);
  } else if (auto* o = dynamic_cast<CKivraParagraphObject*>(&object)) {
    VisitSounds(*o, o->MouseOverSndMode, o->MouseClickSndMode, named);
  } else if (auto* o = dynamic_cast<CKivraTextObject*>(&object)) {
    VisitSounds(*o, o->MouseOverSndMode, o->MouseClickSndMode, named);
  } else if (auto* o = dynamic_cast<CKivraImageObject*>(&object)) {
    named(o->Filename);
    VisitSounds(*o, o->MouseOverSndMode, o->MouseClickSndMode, named);
  } else if (auto* o = dynamic_cast<CKivraFlashObject*>(&object)) {
    named(o->Filename);
  } else if (auto* o = dynamic_cast<CKivraVideoObject*>(&object)) {
    named(o->MovieFile);
    VisitSounds(*o, o->MouseOverSndMode, o->MouseClickSndMode, named);
  } else if (auto* o = dynamic_cast<CKivraHotspotObject*>(&object)) {
    VisitSounds(*o, o->MouseOverSoundMode, o->MouseClickSoundMode, named);
  }
}

// Returns the names as stored, duplicates included; BuildObjectClipboardText removes those after
// making them absolute.
void GetObjectMediaFiles(CKivraBaseObject& object, std::vector<std::string>& out) {
  ForEachObjectMediaField(object, [&out](std::string& field) { out.push_back(field); });
}

// Works in two passes. The first notes which source files the objects name, then copies the listed
// files that are among them; the second points the fields to the copies. The add callback must
// return true and give a non-empty stored name for a copy to count. The result is the text of the
// refused links, empty when there were none.
std::string ImportPastedMedia(CXmlDocument& doc, const std::string& sourceBase,
                              const std::vector<std::unique_ptr<CKivraBaseObject>>& objects,
                              const std::function<bool(const std::string&, std::string&)>& add) {
  // The file a stored path of the source project names, in one form for comparing; "" for a
  // path that leaves the source's resource folders, a link out of them too.
  std::string refusals;
  const auto sourceFile = [&sourceBase](const std::string& stored,
                                        std::string* linkOut = nullptr) -> std::string {
    std::string native;
    // With an empty source base nothing resolves, so nothing is copied and the fields stay as they
    // are.
    if (sourceBase.empty() || !ResolveConfinedPath(sourceBase, stored, native, linkOut)) return {};
    return Normal(native);
  };
  std::vector<std::string> referenced;
  for (const auto& object : objects)
    ForEachObjectMediaField(*object, [&](std::string& field) {
      std::string linkOut;
      const std::string file = sourceFile(field, &linkOut);
      if (!file.empty()) referenced.push_back(file);
      if (!linkOut.empty() && refusals.find(linkOut) == std::string::npos)
        refusals += (refusals.empty() ? "" : "\r\n") + linkOut;
    });

  // Where each copied file went: after a name clash that is not where it lay in the source.
  std::vector<std::pair<std::string, std::string>> copies;
  // Reading the objects has already moved the child position of this document, and searches
  // continue from there, so the walk has to start over.
  doc.ResetChildPosition();
  if (doc.FindChildElement("MediaFiles") && doc.EnterElement()) {
    while (doc.FindChildElement("File")) {
      const std::string file = doc.GetElementDataAt(doc.GetCurrentChildIndex());
      if (file.empty() || !IsExistingFile(file)) continue;
      const std::string normal = Normal(file);
      // The list comes from the clipboard, so a file in it is copied only if a pasted object
      // really names it.
      if (std::find(referenced.begin(), referenced.end(), normal) == referenced.end()) continue;
      std::string stored;
      if (add(file, stored) && !stored.empty()) copies.emplace_back(normal, stored);
    }
    doc.LeaveElement();
  }
  if (copies.empty()) return refusals;
  for (const auto& object : objects)
    ForEachObjectMediaField(*object, [&](std::string& field) {
      // The field still holds the source project's name here, so it resolves to the same form that
      // was noted as copied. If a source file was stored under a new name, the field gets that
      // name; a file that was not added leaves its field unchanged.
      const std::string file = sourceFile(field);
      for (const auto& [from, to] : copies)
        if (!file.empty() && file == from) {
          field = to;
          // If the file was listed twice, the first copy is used.
          break;
        }
    });
  return refusals;
}

std::string BuildObjectClipboardText(const std::string& pageName, const std::string& projectPath,
                                     const std::vector<CKivraBaseObject*>& objects) {
  CXmlDocument doc;
  doc.AddElement(kObjectClipboardTag);
  XmlWriteString(doc, "SourcePageName", pageName);
  XmlWriteString(doc, "SourceProjectName", projectPath);
  std::vector<std::string> files;
  // Each kind's WriteXml has to leave the elements it opened, as otherwise the next object would
  // be nested inside this one.
  for (CKivraBaseObject* object : objects) {
    if (!object) continue;
    // A clipboard without one of the objects would let Cut lose it.
    if (!object->WriteXml(doc)) return {};
    std::vector<std::string> media;
    GetObjectMediaFiles(*object, media);
    for (const std::string& relative : media) {
      // Full paths let another project find the files later. Files that do not exist are left out,
      // and a sound shared by two buttons is listed once.
      const std::string full = DesignDoc().GetAbsolutePath(relative);
      if (full.empty() || !IsExistingFile(full)) continue;
      if (std::find(files.begin(), files.end(), full) == files.end()) files.push_back(full);
    }
  }
  kwobjects::AddAndEnter(doc, "MediaFiles");
  for (const std::string& file : files) XmlWriteString(doc, "File", file);
  doc.LeaveElement();
  return doc.GetDocText();
}

// Gives each group number in the text one new id, so pasted objects stay together without joining
// the groups they were copied from. Objects with groups 4, 4, 0 and 7 yield two entries, because 0
// means no group.
void MapClipboardGroupsOfText(const std::string& text, std::vector<ClipboardGroupMapEntry>& map) {
  if (!IsXmlTextOfType(text, kObjectClipboardTag)) return;
  CXmlDocument doc;
  if (!doc.SetDocText(textcodec::ToModelText(text)) || !doc.FindElement(kObjectClipboardTag)) return;
  std::vector<uint32_t> seen;
  doc.ResetChildPosition();
  while (doc.FindChildElement("Object")) {
    if (!doc.EnterElement()) break;
    unsigned int group = 0;
    XmlReadUInt(doc, "Group", group);
    doc.LeaveElement();
    if (group == 0 || std::find(seen.begin(), seen.end(), group) != seen.end()) continue;
    seen.push_back(group);
    // Entries go in at the front and pasting takes the first match, so when a map is used again
    // the newest id for an old group wins.
    map.insert(map.begin(), ClipboardGroupMapEntry{group, DesignEdit().NewGroupId()});
  }
}

void MapClipboardGroups(std::vector<ClipboardGroupMapEntry>& map) {
  // The short prefix test comes first so that foreign clipboard content is not parsed.
  if (DesignEdit().GetCurrentPageIndex() < 0 || !IsClipboardXmlOfType(kObjectClipboardTag)) return;
  MapClipboardGroupsOfText(GetClipboardText(), map);
}

std::vector<std::unique_ptr<CKivraBaseObject>> ReadClipboardObjects(CXmlDocument& doc) {
  std::vector<std::unique_ptr<CKivraBaseObject>> objects;
  doc.ResetChildPosition();
  while (doc.FindChildElement("Object")) {
    int parent, element, child;
    doc.GetPosition(parent, element, child);
    if (!doc.EnterElement()) break;
    int type = 0;
    std::unique_ptr<CKivraBaseObject> object;
    // An element without a readable type, or of a type the factory cannot make, is passed over and
    // the walk goes on.
    if (XmlReadInt(doc, "Type", type)) object = CreateObjectOfType(type);
    // The kind's reader leaves the element again; the position is put back in any case so
    // that a reader that stops early cannot derail the walk.
    if (object) object->ReadXml(doc);
    doc.SetPosition(parent, element, child);
    if (object) objects.push_back(std::move(object));
  }
  return objects;
}

// Returns the number of objects pasted, or 0 when the text is not an object clipboard or cannot be
// parsed. The selection is cleared once the opening tag matches, even if parsing then fails.
int PasteObjectClipboardText(IDesignPage& page, const std::string& text, const wxPoint* point,
                             const std::vector<ClipboardGroupMapEntry>& groups) {
  if (!IsXmlTextOfType(text, kObjectClipboardTag)) return 0;
  page.ClearSelection();
  CXmlDocument doc;
  if (!doc.SetDocText(textcodec::ToModelText(text)) || !doc.FindElement(kObjectClipboardTag))
    return 0;

  std::string sourcePage, sourceProject;
  XmlReadString(doc, "SourcePageName", sourcePage);
  bool samePage = SameNoCase(sourcePage, page.GetPageName());
  const bool hasProject = XmlReadString(doc, "SourceProjectName", sourceProject);
  const bool otherProject = hasProject && !SameNoCase(sourceProject, DesignEdit().GetPathName());
  // A page of the same name in another project is a different page, so its objects are not
  // shifted. Without a stored project name the text counts as coming from this project.
  if (otherProject) samePage = false;

  std::vector<std::unique_ptr<CKivraBaseObject>> pasted = ReadClipboardObjects(doc);

  // This has to happen before the loop below, which loads images through the rewritten file names
  // and hands the objects to the page.
  if (otherProject && !sourceProject.empty()) {
    const std::string refused =
        ImportPastedMedia(doc, DesignEdit().GetResourceBaseFolderOf(sourceProject), pasted,
                          [](const std::string& file, std::string& stored) {
                            return DesignEdit().AddFileToResources(file, stored);
                          });
    // Refused links are only reported; the objects are pasted all the same.
    if (!refused.empty())
      platform::ShowMessageBox(refused, platform::MessageButtons::Ok,
                               platform::MessageIcon::Warning, "Paste");
  }

  std::string lastName;
  for (auto& object : pasted) {
    for (const ClipboardGroupMapEntry& entry : groups)
      if (object->Group != 0 && object->Group == entry.OldGroup) {
        object->Group = entry.NewGroup;
        // Stopping here keeps a new id from being mapped again: with entries 4 to 7 and 7 to 9, an
        // object of group 4 must end up in 7, not 9.
        break;
      }
    const int32_t width = object->Right - object->Left;
    const int32_t height = object->Bottom - object->Top;
    // The size is kept in every case. With the point at 5, 7 an object 100 wide runs from 5 to
    // 105. Without a point, a paste onto the source page is shifted by 10 so it does not hide the
    // original, and on another page it keeps its place.
    if (point) {
      object->Left = point->x;
      object->Top = point->y;
      object->Right = point->x + width;
      object->Bottom = point->y + height;
    } else if (samePage) {
      object->Left += 10;
      object->Top += 10;
      object->Right += 10;
      object->Bottom += 10;
    }
    // Each object joins the list before the next is checked, so names that clash within the pasted
    // set are caught too.
    if (page.HasObjectNamed(object->Name)) object->Name = page.MakeUniqueObjectName(object->Type);
    lastName = object->Name;
    // Taken before the move below, which leaves the owning pointer null.
    CKivraBaseObject* added = object.get();
    page.GetObjectList().push_back(std::move(object));
    page.SelectObjectByName(added->Name);
    if (auto* image = dynamic_cast<CKivraImageObject*>(added)) image->LoadImage();
  }
  // The last object pasted becomes the primary selection, under its final name.
  if (!lastName.empty()) page.SetPrimarySelection(lastName);
  // The moved-from pointers are still in the vector, so its size is still the number pasted.
  return static_cast<int>(pasted.size());
}
