#pragma once
// The records that pass between the property-grid templates, the builders, the appliers and
// the property pane: one category of the grid and one property (grid item) in it, with the
// value conversions every side shares (choice lists, colour texts, joined list items, page
// choices). A record names its owner (the object's or the page's name), never points at it:
// the pane finds the owner again through the name on every use (properties/PropOwner.h), so a
// record outlives an undo that rebuilt the page without reaching a freed object.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "objects/DesignObjectType.h"
#include "objects/ListBoxItem.h"
#include "objects/QXFont.h"

class CDesignDoc;

// "#RRGGBB" of a colour (COLORREF: red in the low byte).
std::string ColorToText(COLORREF color);
// The colour of a text, read one way everywhere: leading "#" and blanks and trailing white space
// are dropped, the rest is a signed hexadecimal 0xRRGGBB (optional sign and "0x", reading stops
// at the first non-hex character, nothing readable gives 0, too large gives 0x7FFFFFFF).
COLORREF ColorFromText(std::string_view text);
// The comma-separated choices of a constraints text, empty entries dropped.
std::vector<std::string> SplitChoices(std::string_view constraints);

// The separators of joined list items.
inline constexpr std::string_view kListTextSeparator = "_TEXT#!#Data_";
inline constexpr std::string_view kListItemSeparator = "_ITEM#!#ITEM_";

class CPGItemData {
 public:
  // 1: the value belongs to a design object; 0: to a page.
  int32_t IsObjectItem = 1;
  // The object's (or page's) name; empty in a template.
  std::string OwnerName;
  // The template's type keyword ("string", "combo", "color", ...).
  std::string Type;
  // The property name; builders and appliers know a property only by it (case-sensitive).
  std::string Name;
  std::string Value;
  std::string Constraints;
  // The template's constraints, kept before a builder extends them.
  std::string OriginalConstraints;
  // Filled only for the "Font" property.
  SLogFont LogFont;
  // The pane shows the value but offers no in-place editing (events, dialogs' buttons).
  bool ReadOnly = false;

  // The choices of a "combo" or "page_combo" item.
  std::vector<std::string> Choices() const { return SplitChoices(Constraints); }
  // Position of Value among the choices (case-sensitive), or -1.
  int GetChoiceIndex() const;
  // Value becomes the choice at index; false, Value unchanged, when there is no such choice.
  bool SetChoiceByIndex(int index);
  void SetColorValue(COLORREF color) { Value = ColorToText(color); }
  COLORREF GetColorValue() const { return ColorFromText(Value); }
  void SetListItemsValue(const CListBoxItemList& list);
  // Rebuilds the list from Value (a piece without exactly one text separator is dropped).
  void GetListItems(CListBoxItemList& list) const;
  // Value becomes value (or the first fixed choice when value is empty); Constraints become the
  // fixed choices followed by every page name but excluded.
  void SetPageChoices(const std::string& value, const std::string& excludedPage,
                      const CDesignDoc& doc);
  void SetPageChoices(const std::string& value, const std::string& excludedPage,
                      const std::vector<std::string>& pageNames);
};

class CPGCategoryData {
 public:
  std::string Name;
  std::vector<CPGItemData> Items;

  // The first item of that name (case-sensitive), or null.
  CPGItemData* FindItem(std::string_view name);
  const CPGItemData* FindItem(std::string_view name) const;
};

using CPGCategoryList = std::vector<CPGCategoryData>;

// The first category of that name (case-sensitive), or null.
CPGCategoryData* FindCategory(CPGCategoryList& list, std::string_view name);
// The item of a property in any category, or null.
CPGItemData* FindListItem(CPGCategoryList& list, std::string_view property);
const CPGItemData* FindListItem(const CPGCategoryList& list, std::string_view property);
