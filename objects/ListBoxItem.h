#pragma once
// The entries of list box and combo box objects, and the operations on their lists.
// Positions count from 1; -1 stands for "the last" or "every" item as each operation says.
#include <memory>
#include <string>
#include <vector>

#include "platform/framework/RuntimeClass.h"

class CListBoxItem : public platform::Object {
  KW_DECLARE_SERIAL(CListBoxItem)

 public:
  CListBoxItem() = default;
  CListBoxItem(std::string text, std::string data) : Text(std::move(text)), Data(std::move(data)) {}

  // Version, Text, Data; Selected is not stored.
  void Serialize(platform::Archive& ar) override;

  std::string Text;
  std::string Data;
  int32_t Selected = 0;
};

// An item list owns its items.
using CListBoxItemList = std::vector<std::unique_ptr<CListBoxItem>>;

// Sorts by Text ignoring case, keeping equal texts in their order; every Selected becomes 0.
void SortListBoxItems(CListBoxItemList& list);
// Appends, or with sorted inserts before the first item whose Text is greater (byte-wise,
// case-sensitive); returns the new item's position.
int AddListBoxItem(CListBoxItemList& list, const std::string& text, const std::string& data,
                   bool sorted);
// -1 appends; otherwise the item takes the position; 0 or beyond the last inserts nothing (-1).
int InsertListBoxItem(CListBoxItemList& list, int position, const std::string& text,
                      const std::string& data);
// -1 deletes every item; an unknown position does nothing.
void DeleteListBoxItem(CListBoxItemList& list, int position);
// -1 gives the last item; null when there is none.
CListBoxItem* GetListBoxItem(CListBoxItemList& list, int position);
std::string GetListBoxItemText(CListBoxItemList& list, int position);
std::string GetListBoxItemData(CListBoxItemList& list, int position);
void SetListBoxItemText(CListBoxItemList& list, int position, const std::string& text);
void SetListBoxItemData(CListBoxItemList& list, int position, const std::string& data);
// The first item after start (-1 or 0: from the first) whose Text (mode 0), Data (1) or either
// (2) matches the wildcard pattern; -1 when none does or the start item does not exist.
int FindListBoxItem(CListBoxItemList& list, int start, int mode, const std::string& pattern);
// -1 selects or deselects every item.
void SelectListBoxItem(CListBoxItemList& list, int position);
void DeselectListBoxItem(CListBoxItemList& list, int position);
int IsListBoxItemSelected(CListBoxItemList& list, int position);
int CountSelectedListBoxItems(const CListBoxItemList& list);
// Sorts byte-wise ascending (unsigned bytes).
void SortStringList(std::vector<std::string>& list);
