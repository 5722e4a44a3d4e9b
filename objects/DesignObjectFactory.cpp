/*
 * Maps the numeric kind code of a design object to a table row and to a concrete class. Lookups
 * scan one constant table, while creation goes through a switch over the same codes, so a new kind
 * needs a row, a case and a line in the class registration, plus a line in the font lookup if it
 * draws text. The remaining functions hide the concrete classes from callers that hold only a base
 * reference. Before objects are made on another thread, the toolkit defaults must have been
 * fetched on the main thread.
 */
#include "objects/DesignObjectFactory.h"

#include "objects/KivraButtonObject.h"
#include "objects/KivraComboBoxObject.h"
#include "objects/KivraEditFieldObject.h"
#include "objects/KivraFlashObject.h"
#include "objects/KivraHotspotObject.h"
#include "objects/KivraImageObject.h"
#include "objects/KivraListBoxObject.h"
#include "objects/KivraParagraphObject.h"
#include "objects/KivraPluginObject.h"
#include "objects/KivraProgressObject.h"
#include "objects/KivraTextObject.h"
#include "objects/KivraTreeObject.h"
#include "objects/KivraVideoObject.h"
#include "objects/KivraWebObject.h"

namespace {
// Each row gives code, class name, name base, default width and default height, so {DOT_PROGRESS,
// ..., 150, 20} is 150 wide and 20 high. Class name and name base can differ: a Label is a
// CKivraTextObject.
constexpr SDesignObjectKind kKinds[] = {
    {DOT_BUTTON, "CKivraButtonObject", "Button", 175, 50},
    {DOT_LABEL, "CKivraTextObject", "Label", 200, 150},
    {DOT_PARAGRAPH, "CKivraParagraphObject", "Paragraph", 200, 100},
    {DOT_IMAGE, "CKivraImageObject", "Image", 200, 150},
    {DOT_FLASH, "CKivraFlashObject", "Flash", 200, 150},
    {DOT_VIDEO, "CKivraVideoObject", "Video", 200, 150},
    {DOT_WEB, "CKivraWebObject", "Web", 300, 200},
    {DOT_INPUT, "CKivraEditFieldObject", "Input", 200, 30},
    {DOT_HOTSPOT, "CKivraHotspotObject", "Hotspot", 200, 100},
    {DOT_LISTBOX, "CKivraListBoxObject", "ListBox", 200, 150},
    {DOT_COMBOBOX, "CKivraComboBoxObject", "ComboBox", 200, 150},
    {DOT_PROGRESS, "CKivraProgressObject", "Progress", 150, 20},
    {DOT_TREE, "CKivraTreeObject", "Tree", 150, 150},
    {DOT_PLUGIN, "CKivraPluginObject", "Plugin", 200, 150},
};
}  // namespace

std::span<const SDesignObjectKind> DesignObjectKinds() { return kKinds; }

// Compares codes instead of indexing, because the codes have a gap: DOT_PLUGIN is 40 but sits at
// index 13. The pointer refers to the static table, so it stays valid and must not be deleted.
const SDesignObjectKind* FindDesignObjectKind(int32_t code) {
  for (const SDesignObjectKind& kind : kKinds)
    if (kind.Code == code) return &kind;
  return nullptr;
}

// Only the constructor runs here; the default width and height in the table are not applied.
// DOT_ALL reaches the default case and gives null.
std::unique_ptr<CKivraBaseObject> CreateObjectOfType(int32_t code) {
  switch (code) {
    case DOT_BUTTON: return std::make_unique<CKivraButtonObject>();
    case DOT_LABEL: return std::make_unique<CKivraTextObject>();
    case DOT_PARAGRAPH: return std::make_unique<CKivraParagraphObject>();
    case DOT_IMAGE: return std::make_unique<CKivraImageObject>();
    case DOT_FLASH: return std::make_unique<CKivraFlashObject>();
    case DOT_VIDEO: return std::make_unique<CKivraVideoObject>();
    case DOT_WEB: return std::make_unique<CKivraWebObject>();
    case DOT_INPUT: return std::make_unique<CKivraEditFieldObject>();
    case DOT_HOTSPOT: return std::make_unique<CKivraHotspotObject>();
    case DOT_LISTBOX: return std::make_unique<CKivraListBoxObject>();
    case DOT_COMBOBOX: return std::make_unique<CKivraComboBoxObject>();
    case DOT_PROGRESS: return std::make_unique<CKivraProgressObject>();
    case DOT_TREE: return std::make_unique<CKivraTreeObject>();
    case DOT_PLUGIN: return std::make_unique<CKivraPluginObject>();
    default: return nullptr;
  }
}

void KeepToolkitDefaultsForOtherThreads() {
  // Their constructors keep what they asked the toolkit.
  CKivraVideoObject video;
  // Neither local is read afterwards; they exist for what their constructors do and are destroyed
  // on return.
  CKivraTreeObject tree;
}

// Tries the concrete classes in turn, as the font is read through each of them and not through the
// base. The pointer leads into the object, so it must not outlive it.
const CQXFont* DrawnFontOf(const CKivraBaseObject& object) {
  if (auto* o = dynamic_cast<const CKivraButtonObject*>(&object)) return &o->Font;
  if (auto* o = dynamic_cast<const CKivraTextObject*>(&object)) return &o->Font;
  if (auto* o = dynamic_cast<const CKivraParagraphObject*>(&object)) return &o->Font;
  if (auto* o = dynamic_cast<const CKivraEditFieldObject*>(&object)) return &o->Font;
  if (auto* o = dynamic_cast<const CKivraListBoxObject*>(&object)) return &o->Font;
  if (auto* o = dynamic_cast<const CKivraComboBoxObject*>(&object)) return &o->Font;
  if (auto* o = dynamic_cast<const CKivraProgressObject*>(&object)) return &o->Font;
  if (auto* o = dynamic_cast<const CKivraTreeObject*>(&object)) return &o->Font;
  return nullptr;
}

void FinishObjectReadOffMainThread(CKivraBaseObject& object) {
  if (auto* plugin = dynamic_cast<CKivraPluginObject*>(&object)) plugin->FinishReadOffMainThread();
}

// The returned class information is dropped; the calls matter for their effect. Besides the object
// kinds, the list covers the event, font and list box item classes.
void RegisterDesignObjectClasses() {
  CKivraBaseObject::ClassInfo();
  CKivraButtonObject::ClassInfo();
  CKivraTextObject::ClassInfo();
  CKivraParagraphObject::ClassInfo();
  CKivraImageObject::ClassInfo();
  CKivraFlashObject::ClassInfo();
  CKivraVideoObject::ClassInfo();
  CKivraWebObject::ClassInfo();
  CKivraEditFieldObject::ClassInfo();
  CKivraHotspotObject::ClassInfo();
  CKivraListBoxObject::ClassInfo();
  CKivraComboBoxObject::ClassInfo();
  CKivraProgressObject::ClassInfo();
  CKivraTreeObject::ClassInfo();
  CKivraPluginObject::ClassInfo();
  CQXEvent::ClassInfo();
  CQXFont::ClassInfo();
  CListBoxItem::ClassInfo();
}
