#pragma once
// What the property pane shows, without the grid: the owners (the selected objects, or the
// current page), the merge of their categories into the properties that all of them have, and
// the value texts of the grid items. The pane is a thin view over this. Headless.
#include <string>
#include <vector>

#include "properties/PgItemData.h"

class CDesignDoc;
class CKivraBaseObject;
class CPGItemManager;

// One row of the grid: the records of every owner it edits, in the owners' order.
struct SPaneItem {
  std::vector<CPGItemData> Records;
  // The owners' values differ: the item shows no value.
  bool Blank = false;
  const CPGItemData& First() const { return Records.front(); }
};

struct SPaneCategory {
  std::string Name;
  std::vector<SPaneItem> Items;
};

// Properties that a multi-selection never merges: the object name, the geometry, the events.
bool IsSingleOwnerProperty(const CPGItemData& record);
// The records hold one value (fonts compared field by field, face names with case).
bool SameValues(const std::vector<CPGItemData>& records);

// The categories every list has, in the first list's order, holding the items (by name,
// case-sensitive) that every list's category has. With more than one list the single-owner
// properties are dropped and differing values are blanked; an emptied category is dropped.
std::vector<SPaneCategory> MergeCategoryLists(std::vector<CPGCategoryList> lists);

class CPaneModel {
 public:
  // The owners to show: the selected objects' names in the page's order when the page has an
  // unlocked primary selection, else the page's name. Empty without a current page.
  static std::vector<std::string> OwnerNamesFor(const CDesignDoc& doc, bool* isPage = nullptr);
  // Same owners: the same count and each pair equal ignoring case, in order.
  static bool SameOwners(const std::vector<std::string>& a, const std::vector<std::string>& b);

  // Builds and merges the items of the document's current owners. templates: null for the
  // installation's.
  void Build(const CDesignDoc& doc, const CPGItemManager* templates = nullptr);

  const std::vector<SPaneCategory>& Categories() const { return m_categories; }
  std::vector<SPaneCategory>& Categories() { return m_categories; }
  const std::vector<std::string>& Owners() const { return m_owners; }
  bool IsPage() const { return m_isPage; }
  int OwnerCount() const { return int(m_owners.size()); }
  // The item of a property, or null.
  SPaneItem* FindItem(const std::string& category, const std::string& name);
  // The same rows (categories, names and types in order) as another model.
  bool SameLayout(const CPaneModel& other) const;

 private:
  std::vector<std::string> m_owners;
  std::vector<SPaneCategory> m_categories;
  bool m_isPage = false;
};

// ---- Value texts of the grid items ----

// An event's script as its item shows it: "-- None --", "1 Line", "%d Lines".
std::string EventDisplayText(const std::string& script);
// The quick-action row: the Name of the object's first quick action; "-- None --" for none, for
// the "None" action and for a page.
std::string QuickActionDisplayText(const CKivraBaseObject* object);
// "Bold", "Italic", "Bold Italic" or "Regular".
std::string FontStyleText(const SLogFont& font);
// "<face>, <points>pt", the points rounded as a multiply-divide does.
std::string FontValueText(const SLogFont& font, int pixelsPerInch);
// "%d Items".
std::string ListItemsText(int count);
// A multi-line text in one line: each CR LF shown as backslash-n, and back.
std::string MultiLineToDisplay(const std::string& text);
std::string DisplayToMultiLine(const std::string& text);
// A spin item's number kept within its bounds.
int ClampSpin(long long value, int minimum, int maximum);
