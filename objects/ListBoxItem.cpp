/*
 * Keeps the entry lists behind list and combo boxes sorted, searched and selected. Callers pass
 * positions counted from 1, which are checked against the list before they become indexes. Most
 * single-item access goes through GetListBoxItem, which takes -1 as the last item, so operations
 * that give -1 another meaning must handle it before calling that function.
 */
#include "objects/ListBoxItem.h"

#include <algorithm>

#include "foundation/StringUtil.h"
#include "objects/ArchiveFields.h"

KW_IMPLEMENT_SERIAL(CListBoxItem, 1)

void CListBoxItem::Serialize(platform::Archive& ar) {
  kwobjects::TransferVersion(ar);
  kwobjects::Transfer(ar, Text);
  kwobjects::Transfer(ar, Data);
}

namespace {

// Byte-wise comparison as unsigned characters.
int CompareBytes(const std::string& a, const std::string& b) {
  // When one text is the start of the other, the shorter sorts first: "ab" comes before "abc". The
  // unsigned casts put bytes from 0x80 up after ASCII letters; as signed values they could come
  // before them.
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The lower bound is tested first, so a negative position never reaches the cast, where it would
// become a huge size. An empty list has no valid position.
bool ValidPosition(const CListBoxItemList& list, int position) {
  return position >= 1 && static_cast<size_t>(position) <= list.size();
}

}  // namespace

void SortListBoxItems(CListBoxItemList& list) {
  // A stable sort on upper-cased texts; the items are rebuilt, so no selection survives.
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
    return CompareBytes(AsciiUpper(a->Text), AsciiUpper(b->Text)) < 0;
  });
  // The sort moves the owning pointers and not the items, so a CListBoxItem pointer taken earlier
  // still refers to the same entry.
  for (auto& item : list) item->Selected = 0;
}

int AddListBoxItem(CListBoxItemList& list, const std::string& text, const std::string& data,
                   bool sorted) {
  auto item = std::make_unique<CListBoxItem>(text, data);
  size_t at = list.size();
  if (sorted) {
    // Stopping only at a strictly greater text puts a new item after its equals. Adding "b" to
    // "a", "b", "c" stops at index 2 and returns position 3.
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const auto& existing) { return CompareBytes(existing->Text, text) > 0; });
    at = static_cast<size_t>(it - list.begin());
  }
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
  return static_cast<int>(at) + 1;
}

int InsertListBoxItem(CListBoxItemList& list, int position, const std::string& text,
                      const std::string& data) {
  if (position == -1) {
    list.push_back(std::make_unique<CListBoxItem>(text, data));
    return static_cast<int>(list.size());
  }
  // The position must already hold an item, so 1 is refused for an empty list; appending needs -1.
  if (!ValidPosition(list, position)) return -1;
  list.insert(list.begin() + (position - 1), std::make_unique<CListBoxItem>(text, data));
  return position;
}

void DeleteListBoxItem(CListBoxItemList& list, int position) {
  // Here -1 empties the list, while in GetListBoxItem it means the last item.
  if (position == -1) {
    list.clear();
    return;
  }
  if (ValidPosition(list, position)) list.erase(list.begin() + (position - 1));
}

CListBoxItem* GetListBoxItem(CListBoxItemList& list, int position) {
  if (position == -1) return list.empty() ? nullptr : list.back().get();
  return ValidPosition(list, position) ? list[position - 1].get() : nullptr;
}

std::string GetListBoxItemText(CListBoxItemList& list, int position) {
  CListBoxItem* item = GetListBoxItem(list, position);
  // An empty result can mean a missing item or an item with an empty text.
  return item ? item->Text : std::string();
}

std::string GetListBoxItemData(CListBoxItemList& list, int position) {
  CListBoxItem* item = GetListBoxItem(list, position);
  return item ? item->Data : std::string();
}

void SetListBoxItemText(CListBoxItemList& list, int position, const std::string& text) {
  if (CListBoxItem* item = GetListBoxItem(list, position)) item->Text = text;
}

void SetListBoxItemData(CListBoxItemList& list, int position, const std::string& data) {
  if (CListBoxItem* item = GetListBoxItem(list, position)) item->Data = data;
}

int FindListBoxItem(CListBoxItemList& list, int start, int mode, const std::string& pattern) {
  size_t first = 0;
  if (start > 0) {
    if (!ValidPosition(list, start)) return -1;
    // The 1-based start used as a 0-based index already points to the next item: start 2 gives
    // index 2, which is position 3. Passing each result back as start therefore walks through all
    // matches, and starting at the last item gives -1.
    first = static_cast<size_t>(start);
  } else if (start < -1) {
    return -1;
  }
  for (size_t i = first; i < list.size(); ++i) {
    const CListBoxItem& item = *list[i];
    bool match = false;
    switch (mode) {
      case 0: match = WildcardMatchString(item.Text, pattern); break;
      case 1: match = WildcardMatchString(item.Data, pattern); break;
      case 2:
        match = WildcardMatchString(item.Text, pattern) || WildcardMatchString(item.Data, pattern);
        break;
      default: break;
    }
    if (match) return static_cast<int>(i) + 1;
  }
  return -1;
}

void SelectListBoxItem(CListBoxItemList& list, int position) {
  // This must be tested before GetListBoxItem, which would select just the last item for -1.
  if (position == -1) {
    for (auto& item : list) item->Selected = 1;
  } else if (CListBoxItem* item = GetListBoxItem(list, position)) {
    item->Selected = 1;
  }
}

void DeselectListBoxItem(CListBoxItemList& list, int position) {
  if (position == -1) {
    for (auto& item : list) item->Selected = 0;
  } else if (CListBoxItem* item = GetListBoxItem(list, position)) {
    item->Selected = 0;
  }
}

int IsListBoxItemSelected(CListBoxItemList& list, int position) {
  // Without this test -1 would report the state of the last item.
  if (position == -1) return 0;
  CListBoxItem* item = GetListBoxItem(list, position);
  return item ? item->Selected : 0;
}

int CountSelectedListBoxItems(const CListBoxItemList& list) {
  return static_cast<int>(std::count_if(list.begin(), list.end(),
                                        [](const auto& item) { return item->Selected != 0; }));
}

// Unlike SortListBoxItems this respects case, so "B" comes before "a".
void SortStringList(std::vector<std::string>& list) {
  std::stable_sort(list.begin(), list.end(),
                   [](const std::string& a, const std::string& b) { return CompareBytes(a, b) < 0; });
}
