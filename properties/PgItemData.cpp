/*
 * Converts property values to and from the text that grid items hold, and finds items by name. A
 * colour is written as #RRGGBB, a choice is one entry of the comma-separated Constraints, and a
 * list is one string with two kinds of separator. A choice index is a position in the output of
 * SplitChoices, so reading and setting must both go through it. The finders return pointers into
 * the caller's lists, valid only until those lists are changed.
 */
#include "properties/PgItemData.h"

#include <cctype>
#include <cstdio>

#include "document/DesignDoc.h"
#include "document/KivraMenuPage.h"

// A COLORREF keeps red in its lowest byte, so 0x0000FF becomes "#FF0000". The text takes seven
// characters and its zero, which fills the buffer exactly.
std::string ColorToText(COLORREF color) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", unsigned(color & 0xFF),
                unsigned((color >> 8) & 0xFF), unsigned((color >> 16) & 0xFF));
  return text;
}

// Reads hexadecimal up to the first other character, then swaps red and blue: "#FF8000" parses as
// 0xFF8000 and returns 0x0080FF. Text without digits gives 0, which is black.
COLORREF ColorFromText(std::string_view text) {
  size_t start = 0;
  while (start < text.size() && (text[start] == '#' || text[start] == ' ')) ++start;
  size_t end = text.size();
  while (end > start && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  std::string_view s = text.substr(start, end - start);
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  // The prefix is skipped only when a hex digit follows it; a bare "0x" reads as 0.
  if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X') && i + 2 < s.size() &&
      std::isxdigit(static_cast<unsigned char>(s[i + 2])))
    i += 2;
  int64_t n = 0;
  bool overflow = false;
  for (; i < s.size() && std::isxdigit(static_cast<unsigned char>(s[i])); ++i) {
    const char c = s[i];
    const int digit = c <= '9' ? c - '0' : (std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
    n = n * 16 + digit;
    // Saturates at the 32-bit limit, which also keeps n from outgrowing 64 bits on long input.
    // "#123456789" thus ends at 0x7FFFFFFF and comes out white.
    if (n > 0x7FFFFFFFLL) overflow = true, n = 0x7FFFFFFFLL;
  }
  int32_t value = overflow ? 0x7FFFFFFF : int32_t(negative ? -n : n);
  if (overflow && negative) value = int32_t(0x80000000u);
  const uint32_t rgb = uint32_t(value);
  return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

std::vector<std::string> SplitChoices(std::string_view constraints) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= constraints.size()) {
    size_t comma = constraints.find(',', start);
    if (comma == std::string_view::npos) comma = constraints.size();
    // Empty entries are dropped and do not count for the index: "A,,B" gives A as 0 and B as 1.
    if (comma > start) out.emplace_back(constraints.substr(start, comma - start));
    start = comma + 1;
  }
  return out;
}

int CPGItemData::GetChoiceIndex() const {
  const std::vector<std::string> choices = Choices();
  for (size_t i = 0; i < choices.size(); ++i)
    if (choices[i] == Value) return int(i);
  // The value is not among the choices, as can happen when it was set as text.
  return -1;
}

bool CPGItemData::SetChoiceByIndex(int index) {
  const std::vector<std::string> choices = Choices();
  // A bad index leaves Value unchanged.
  if (index < 0 || size_t(index) >= choices.size()) return false;
  Value = choices[size_t(index)];
  return true;
}

void CPGItemData::SetListItemsValue(const CListBoxItemList& list) {
  Value.clear();
  bool first = true;
  for (const auto& item : list) {
    // Null entries leave no trace, not even a separator.
    if (!item) continue;
    if (!first) Value += kListItemSeparator;
    first = false;
    Value += item->Text;
    Value += kListTextSeparator;
    Value += item->Data;
  }
}

namespace {
// Gives one part more than there are separators, so empty text yields one empty part. The
// separator must not be empty, or start would not advance. The parts are views, so the text must
// outlive them.
std::vector<std::string_view> SplitKeepingEmpty(std::string_view text, std::string_view sep) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(sep, start);
    if (at == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + sep.size();
  }
}
}  // namespace

void CPGItemData::GetListItems(CListBoxItemList& list) const {
  list.clear();
  if (Value.empty()) return;
  for (std::string_view piece : SplitKeepingEmpty(Value, kListItemSeparator)) {
    const auto parts = SplitKeepingEmpty(piece, kListTextSeparator);
    // A piece that does not split into exactly a text and its data is dropped.
    if (parts.size() == 2)
      list.push_back(std::make_unique<CListBoxItem>(std::string(parts[0]), std::string(parts[1])));
  }
}

// With constraints "None", an empty value, pages A, B and C and B excluded, Value becomes "None"
// and Constraints "None,A,C". Call it once per template copy: a second call would take the added
// page names for fixed entries.
void CPGItemData::SetPageChoices(const std::string& value, const std::string& excludedPage,
                                 const std::vector<std::string>& pageNames) {
  Value = value;
  // The parts below are views into this copy, so it must be made before the split.
  OriginalConstraints = Constraints;
  const auto fixed = SplitKeepingEmpty(OriginalConstraints, ",");
  std::string out;
  bool first = true;
  for (std::string_view entry : fixed) {
    if (first && Value.empty()) Value = std::string(entry);
    first = false;
    out.append(entry).push_back(',');
  }
  for (const std::string& name : pageNames)
    if (name != excludedPage) out.append(name).push_back(',');
  while (!out.empty() && out.back() == ',') out.pop_back();
  Constraints = std::move(out);
}

void CPGItemData::SetPageChoices(const std::string& value, const std::string& excludedPage,
                                 const CDesignDoc& doc) {
  std::vector<std::string> names;
  const int count = doc.GetPageCount();
  names.reserve(size_t(count));
  for (int i = 0; i < count; ++i)
    if (const CKivraMenuPage* page = doc.GetPage(i)) names.push_back(page->Name);
  SetPageChoices(value, excludedPage, names);
}

// The match is case-sensitive and the first of equal names wins.
CPGItemData* CPGCategoryData::FindItem(std::string_view name) {
  for (CPGItemData& item : Items)
    if (item.Name == name) return &item;
  return nullptr;
}

const CPGItemData* CPGCategoryData::FindItem(std::string_view name) const {
  // Shares the search above, which changes nothing; the result is const again.
  return const_cast<CPGCategoryData*>(this)->FindItem(name);
}

CPGCategoryData* FindCategory(CPGCategoryList& list, std::string_view name) {
  for (CPGCategoryData& category : list)
    if (category.Name == name) return &category;
  return nullptr;
}

// Goes through the categories in order, so a name found in two of them resolves to the earlier
// one.
CPGItemData* FindListItem(CPGCategoryList& list, std::string_view property) {
  for (CPGCategoryData& category : list)
    if (CPGItemData* item = category.FindItem(property)) return item;
  return nullptr;
}

const CPGItemData* FindListItem(const CPGCategoryList& list, std::string_view property) {
  return FindListItem(const_cast<CPGCategoryList&>(list), property);
}
