#pragma once
// The property-grid templates: fifteen files "_pg_<Kind>.xml" of the installation's
// Data/PGDefs folder, one per object kind and one for pages. A template says which properties a
// kind shows, in which categories and order, with which type keyword and constraints; the
// builders copy it and fill in the values (properties/PgBuilders.h).
//
// File format: a top-level "PGTemplate" holding "Category" elements, each with "Name" and one
// "PGItems" of "Item" elements, each with "Name", "Type" and "Constraints" (any order, a missing
// one is empty). Attributes are not read.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "properties/PgItemData.h"
#include "properties/PgStringMap.h"

class CDesignDoc;

// One kind's template: its categories in file order and each property's category.
struct SPGTemplate {
  CPGCategoryList Categories;
  CPGStringMap ItemToCategory;
};

class CPGItemManager {
 public:
  static constexpr int kSlotCount = 15;
  // The slot of pages; the others follow the file table below.
  static constexpr int kPageSlot = 14;

  // Where a load failure goes; the default shows a message box (platform::Prompt).
  using ErrorReporter = std::function<void(const std::string& message)>;

  CPGItemManager();
  explicit CPGItemManager(ErrorReporter reporter);

  // Loads all fifteen files from the folder (native path); a failed file leaves only its slot
  // empty. Returns the number of files that failed.
  int LoadTemplates(const std::string& folder);
  // Loads one file into one slot; false (the slot emptied, the reason reported) on failure.
  [[nodiscard]] bool LoadTemplateFile(SPGTemplate& slot, const std::string& path);

  // The slot of an object kind (DesignObjectType), or null for a kind without a template.
  const SPGTemplate* ForKind(int32_t kind) const;
  const SPGTemplate& ForPage() const { return m_slots[kPageSlot]; }
  const SPGTemplate& Slot(int index) const { return m_slots[size_t(index)]; }

  // The file name of a slot ("_pg_Button.xml").
  static const char* SlotFileName(int slot);
  // The slot of a kind, or -1.
  static int SlotOfKind(int32_t kind);

 private:
  void Report(const char* reason, const std::string& path) const;

  std::array<SPGTemplate, kSlotCount> m_slots;
  ErrorReporter m_report;
};

// The templates of the installation the document runs from (Data/PGDefs below its program
// folder), loaded on first use and kept for the process.
const CPGItemManager& PGItemManagerFor(const CDesignDoc& doc);
// The templates' folder of an installation.
std::string PGDefsFolder(const std::string& programFolder);
