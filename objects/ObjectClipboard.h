#pragma once
// Objects on the clipboard: plain text holding the XML document "QX_CB_CARD_OBJECTS" (the
// source page's name, the source project's file, one "Object" per object in page order and the
// media files they use), recognised by its first characters; and the small clipboard functions
// that the copy, paste and menu-bar commands use.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/gdicmn.h>

#include "platform/framework/Archive.h"

class CKivraBaseObject;
class CXmlDocument;
class IDesignPage;

inline constexpr const char* kObjectClipboardTag = "QX_CB_CARD_OBJECTS";

// Puts the text on the clipboard as text, emptying the clipboard first when asked.
[[nodiscard]] bool CopyTextToClipboard(const std::string& text, bool emptyFirst);
// The clipboard's text, "" when there is none.
std::string GetClipboardText();
// At most count (0 to 1024) first bytes of the clipboard's text; "" for other counts.
std::string GetClipboardTextPrefix(int count);
// The clipboard's text begins with "<tag>" (case ignored); a declaration or white space in
// front, or a tag longer than 48 characters, never matches.
bool IsClipboardXmlOfType(const std::string& tag);
// The same test on a given text.
bool IsXmlTextOfType(const std::string& text, const std::string& tag);

// Data under a named format; the clipboard is emptied first when asked.
bool PutClipboardBytes(const std::string& formatName, const std::vector<uint8_t>& bytes,
                       bool emptyFirst);
std::optional<std::vector<uint8_t>> GetClipboardBytes(const std::string& formatName);

// An object list under a named format: mode 0 puts it (false for an empty list), mode 1
// appends what the clipboard holds (false when there is none or it does not read).
template <class T>
bool ExchangeClipboardObject(int mode, std::vector<std::unique_ptr<T>>* list,
                             const std::string& formatName, bool emptyFirst) {
  if (!list || (mode != 0 && mode != 1) || formatName.empty()) return false;
  if (mode == 0) {
    if (list->empty()) return false;
    platform::Archive ar;
    ar.WriteObjectList(*list);
    return PutClipboardBytes(formatName, ar.GetBuffer(), emptyFirst);
  }
  std::optional<std::vector<uint8_t>> bytes = GetClipboardBytes(formatName);
  if (!bytes) return false;
  platform::Archive ar(std::move(*bytes));
  ar.ReadObjectList(*list);
  return ar.IsOk();
}
// A text under a named format: mode 0 empties the clipboard and puts a non-empty text with its
// terminating zero; mode 1 appends the data up to its first zero byte.
bool ExchangeClipboardText(int mode, std::string& text, const std::string& formatName);

// The "Object" children of the current element, in order; elements of unknown kind are skipped.
std::vector<std::unique_ptr<CKivraBaseObject>> ReadClipboardObjects(CXmlDocument& doc);

// The project-relative media files that the object's own data names.
void GetObjectMediaFiles(CKivraBaseObject& object, std::vector<std::string>& relativePaths);
// Calls visit on each of those fields (a sound only when its mode plays a file of its own).
void ForEachObjectMediaField(CKivraBaseObject& object,
                             const std::function<void(std::string&)>& visit);
// Objects pasted from another project: copies the files of the "MediaFiles" list below the
// current element that the objects name and that lie inside the source project's resource
// folders (sourceBase), each through add, which gives the stored path of its copy here, and
// points the objects' fields at those copies. Other listed paths are not ours to copy. A link
// out of the source's folders is never followed: the result names each one (one sentence a
// line), for the caller to show; empty when there was none.
[[nodiscard]] std::string ImportPastedMedia(
    CXmlDocument& doc, const std::string& sourceBase,
    const std::vector<std::unique_ptr<CKivraBaseObject>>& objects,
    const std::function<bool(const std::string& file, std::string& stored)>& add);
// The clipboard document for the objects (page order), with the full paths of their existing
// media files, each once; "" when an object cannot be written.
std::string BuildObjectClipboardText(const std::string& pageName, const std::string& projectPath,
                                     const std::vector<CKivraBaseObject*>& objects);

struct ClipboardGroupMapEntry {
  uint32_t OldGroup = 0;
  uint32_t NewGroup = 0;
};
// With a current page and object XML on the clipboard: an entry {old, new group number} at the
// head of the list for each distinct non-zero group of the clipboard's objects.
void MapClipboardGroups(std::vector<ClipboardGroupMapEntry>& map);
void MapClipboardGroupsOfText(const std::string& text, std::vector<ClipboardGroupMapEntry>& map);

// Pastes the objects of a clipboard text onto the page: renumbered groups, unique names, the
// +10/+10 offset on their own page (or their top-left corner at the point), selected, the last
// one primary. From another project, the media files the pasted objects name are first copied
// into this project, provided they lie inside the source project's resource folders. Returns
// the number of objects pasted; nothing happens for a text of another kind.
int PasteObjectClipboardText(IDesignPage& page, const std::string& text, const wxPoint* point,
                             const std::vector<ClipboardGroupMapEntry>& groups);
