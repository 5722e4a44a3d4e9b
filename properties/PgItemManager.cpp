/*
 * Reads the property-grid template XML files of an installation into a fixed array of slots and
 * hands out the slot of an object kind or of pages. kSlotFiles ties slot, kind and file together,
 * so loading and lookup share one order. PGItemManagerFor builds a manager at the first request
 * for a program folder and calls LoadTemplates, which runs LoadTemplateFile once per slot. A
 * failure goes through Report to the manager's reporter and is counted, and the other slots still
 * load.
 */
#include "properties/PgItemManager.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

#include "document/DesignDoc.h"
#include "foundation/XmlDocument.h"
#include "platform/framework/Prompt.h"

namespace {

struct SSlotFile {
  int32_t kind;
  const char* file;
};
// The slots in their fixed order; pages last.
constexpr SSlotFile kSlotFiles[CPGItemManager::kSlotCount] = {
    {DOT_BUTTON, "_pg_Button.xml"},
    {DOT_LABEL, "_pg_Label.xml"},
    {DOT_PARAGRAPH, "_pg_Paragraph.xml"},
    {DOT_IMAGE, "_pg_Image.xml"},
    {DOT_VIDEO, "_pg_Video.xml"},
    {DOT_FLASH, "_pg_Flash.xml"},
    {DOT_WEB, "_pg_Web.xml"},
    {DOT_HOTSPOT, "_pg_Hotspot.xml"},
    {DOT_INPUT, "_pg_Input.xml"},
    {DOT_LISTBOX, "_pg_ListBox.xml"},
    {DOT_COMBOBOX, "_pg_ComboBox.xml"},
    {DOT_PROGRESS, "_pg_Progress.xml"},
    {DOT_TREE, "_pg_Tree.xml"},
    {DOT_PLUGIN, "_pg_Plugin.xml"},
    {-1, "_pg_Page.xml"},
};

constexpr const char* kErrorPrefix = "Error creating PGItem template from file.\r\n";

// The text of the first child of that name of the current element ("" when missing).
std::string ChildText(CXmlDocument& xml, std::string_view name) {
  // The search goes on from the current child position, so it is set back first; that lets Name,
  // Type and Constraints stand in any order.
  xml.ResetChildPosition();
  return xml.FindChildElement(name) ? xml.GetData() : std::string();
}

}  // namespace

CPGItemManager::CPGItemManager()
    : CPGItemManager([](const std::string& message) { platform::ShowMessageBox(message); }) {}

CPGItemManager::CPGItemManager(ErrorReporter reporter) : m_report(std::move(reporter)) {}

const char* CPGItemManager::SlotFileName(int slot) {
  return slot >= 0 && slot < kSlotCount ? kSlotFiles[slot].file : "";
}

// Stops short of the page slot, whose kind is -1, so SlotOfKind(-1) gives -1 and not 14. Pages are
// reached through ForPage.
int CPGItemManager::SlotOfKind(int32_t kind) {
  for (int i = 0; i < kPageSlot; ++i)
    if (kSlotFiles[i].kind == kind) return i;
  return -1;
}

const SPGTemplate* CPGItemManager::ForKind(int32_t kind) const {
  const int slot = SlotOfKind(kind);
  return slot < 0 ? nullptr : &m_slots[size_t(slot)];
}

int CPGItemManager::LoadTemplates(const std::string& folder) {
  std::string base = folder;
  while (!base.empty() && (base.back() == '/' || base.back() == '\\')) base.pop_back();
  base.push_back('/');
  int failed = 0;
  for (int i = 0; i < kSlotCount; ++i)
    if (!LoadTemplateFile(m_slots[size_t(i)], base + kSlotFiles[i].file)) ++failed;
  return failed;
}

void CPGItemManager::Report(const char* reason, const std::string& path) const {
  if (!m_report) return;
  std::string message = kErrorPrefix;
  message.append(reason).append(path);
  m_report(message);
}

bool CPGItemManager::LoadTemplateFile(SPGTemplate& slot, const std::string& path) {
  // Emptied before any check, so that each failure return below leaves no older template in the
  // slot.
  slot.ItemToCategory.RemoveAll();
  slot.Categories.clear();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    Report("File does not exist: ", path);
    return false;
  }
  CXmlDocument xml;
  if (!xml.LoadFromFile(path) || !xml.HasRootElement()) {
    Report("Invalid XML: ", path);
    return false;
  }
  if (!xml.FindElement("PGTemplate")) {
    Report("Missing <PGTemplate> tag:", path);
    return false;
  }
  xml.ResetChildPosition();
  while (xml.FindChildElement("Category")) {
    xml.EnterElement();
    CPGCategoryData category;
    category.Name = ChildText(xml, "Name");
    // ChildText has moved the child position to Name; without the reset a PGItems standing before
    // Name would be missed.
    xml.ResetChildPosition();
    if (xml.FindChildElement("PGItems")) {
      xml.EnterElement();
      while (xml.FindChildElement("Item")) {
        xml.EnterElement();
        CPGItemData item;
        item.Name = ChildText(xml, "Name");
        item.Type = ChildText(xml, "Type");
        item.Constraints = ChildText(xml, "Constraints");
        item.OriginalConstraints = item.Constraints;
        // A property listed in two categories keeps both items, but the map holds the later
        // category, which is where the applier then looks it up.
        slot.ItemToCategory[item.Name] = category.Name;
        category.Items.push_back(std::move(item));
        xml.LeaveElement();
      }
      xml.LeaveElement();
    }
    slot.Categories.push_back(std::move(category));
    xml.LeaveElement();
  }
  return true;
}

std::string PGDefsFolder(const std::string& programFolder) {
  return programFolder + "/Data/PGDefs";
}

const CPGItemManager& PGItemManagerFor(const CDesignDoc& doc) {
  // One set per installation folder: tests run documents of several temporary installations.
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<CPGItemManager>> loaded;
  std::lock_guard lock(mutex);
  // The lock is held through the loading, so two threads cannot load the same folder twice.
  // Entries are not erased and the managers sit behind unique_ptr, so the returned reference stays
  // valid while other folders are added. A set with failed files is kept as well and not read
  // again.
  auto& slot = loaded[doc.GetProgramFolder()];
  if (!slot) {
    slot = std::make_unique<CPGItemManager>();
    slot->LoadTemplates(PGDefsFolder(doc.GetProgramFolder()));
  }
  return *slot;
}
