/*
 * Works out what the property pane shows for the current selection, and turns values into display
 * text. Build asks OwnerNamesFor whether the page or the selected objects own the rows, collects
 * one category list for each owner that has a template, and merges them into the rows they all
 * share. SameOwners and SameLayout compare two states by owner names and by row structure, leaving
 * values aside. The free functions at the end keep no state and only format or clamp what they are
 * given.
 */
#include "properties/pane/PaneModel.h"

#include <algorithm>
#include <cstdlib>

#include "document/DesignDoc.h"
#include "document/KivraMenuPage.h"
#include "objects/KivraBaseObject.h"
#include "properties/PgItemManager.h"
#include "properties/PropertyModel.h"
#include "scripting/AutorunAction.h"

namespace {

// Fonts that differ only in a field such as the character set count as different, even though
// FontValueText shows the same text for both.
bool SameFont(const SLogFont& a, const SLogFont& b) {
  return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfEscapement == b.lfEscapement &&
         a.lfOrientation == b.lfOrientation && a.lfWeight == b.lfWeight &&
         a.lfItalic == b.lfItalic && a.lfUnderline == b.lfUnderline &&
         a.lfStrikeOut == b.lfStrikeOut && a.lfCharSet == b.lfCharSet &&
         a.lfOutPrecision == b.lfOutPrecision && a.lfClipPrecision == b.lfClipPrecision &&
         a.lfQuality == b.lfQuality && a.lfPitchAndFamily == b.lfPitchAndFamily &&
         a.lfFaceName == b.lfFaceName;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
  // The sizes are compared first because std::equal reads as many characters from b as a has. The
  // casts matter because tolower is undefined for negative char values.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// The search resumes behind the inserted text, so a replacement is not searched again. The pattern
// must not be empty, as it would match without end.
std::string ReplaceAllOf(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

}  // namespace

// These rows make sense for one object at a time: its name, its position and size, and its
// scripts. MergeCategoryLists drops them once several lists are merged.
bool IsSingleOwnerProperty(const CPGItemData& r) {
  return r.Constraints == "object_name" || r.Name == "Left" || r.Name == "Top" ||
         r.Name == "Width" || r.Name == "Height" || r.Type == "event" || r.Type == "quick_script";
}

// Fonts are compared by LogFont, other records by Value, and the first record's type decides for
// the whole list. An empty list or a single record counts as the same.
bool SameValues(const std::vector<CPGItemData>& records) {
  for (std::size_t i = 1; i < records.size(); ++i) {
    const bool same = records[0].Type == "font" ? SameFont(records[0].LogFont, records[i].LogFont)
                                                : records[0].Value == records[i].Value;
    if (!same) return false;
  }
  return true;
}

// Keeps only what every list has, in the order of the first list. The lists are taken by value, so
// the pointers collected below stay valid until the function returns.
std::vector<SPaneCategory> MergeCategoryLists(std::vector<CPGCategoryList> lists) {
  std::vector<SPaneCategory> out;
  if (lists.empty()) return out;
  const bool multi = lists.size() > 1;
  for (CPGCategoryData& first : lists[0]) {
    std::vector<CPGCategoryData*> others;
    for (std::size_t l = 1; l < lists.size(); ++l)
      if (CPGCategoryData* c = FindCategory(lists[l], first.Name)) others.push_back(c);
    // A category missing from even one list is dropped: with three lists, others must hold two
    // entries.
    if (others.size() + 1 != lists.size()) continue;
    SPaneCategory category{first.Name, {}};
    for (CPGItemData& record : first.Items) {
      if (multi && IsSingleOwnerProperty(record)) continue;
      SPaneItem item;
      item.Records.push_back(record);
      // Records follow the order of the lists, so position k in a row belongs to list k. A row
      // found in only two of three lists ends up with two records and is skipped below.
      for (CPGCategoryData* c : others)
        if (CPGItemData* r = c->FindItem(record.Name)) item.Records.push_back(*r);
      if (item.Records.size() != lists.size()) continue;
      // Differing values make the row blank instead of showing the first object's value for all of
      // them.
      item.Blank = !SameValues(item.Records);
      category.Items.push_back(std::move(item));
    }
    if (!category.Items.empty()) out.push_back(std::move(category));
  }
  return out;
}

// The page owns the rows when there is no primary object, when the primary is locked, or when the
// selection comes back empty. Only the primary's lock is tested; other selected objects are listed
// either way. Without a current page the result is empty and isPage is false.
std::vector<std::string> CPaneModel::OwnerNamesFor(const CDesignDoc& doc, bool* isPage) {
  std::vector<std::string> names;
  if (isPage) *isPage = false;
  const CKivraMenuPage* page = doc.GetCurrentPage();
  if (!page) return names;
  const CKivraBaseObject* primary = page->GetPrimarySelectedObject();
  if (primary && !primary->Locked) {
    std::vector<CKivraBaseObject*> selected;
    page->GetSelectedObjects(selected);
    for (const CKivraBaseObject* o : selected) names.push_back(o->Name);
    if (!names.empty()) return names;
  }
  if (isPage) *isPage = true;
  names.push_back(page->Name);
  return names;
}

// Order counts and letter case does not: "Button1" matches "BUTTON1", but A, B does not match B,
// A.
bool CPaneModel::SameOwners(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), EqualNoCase);
}

void CPaneModel::Build(const CDesignDoc& doc, const CPGItemManager* templates) {
  // Cleared before the test for a page, so without one the model ends up empty instead of keeping
  // the old rows.
  m_categories.clear();
  m_owners = OwnerNamesFor(doc, &m_isPage);
  const CKivraMenuPage* page = doc.GetCurrentPage();
  if (!page) return;
  const CPGItemManager& t = templates ? *templates : PGItemManagerFor(doc);
  std::vector<CPGCategoryList> lists;
  if (m_isPage) {
    lists.emplace_back();
    BuildPageItems(t, doc, *page, lists.back());
  } else {
    std::vector<CKivraBaseObject*> selected;
    page->GetSelectedObjects(selected);
    // m_owners also names objects that give no list here, so a record's position in a row need not
    // match the position in m_owners.
    for (const CKivraBaseObject* o : selected) {
      CPGCategoryList list;
      BuildObjectItems(t, doc, *o, list);
      // An object without a template adds nothing and removes nothing.
      if (!list.empty()) lists.push_back(std::move(list));
    }
  }
  m_categories = MergeCategoryLists(std::move(lists));
}

// The pointer leads into m_categories and is valid only until the next Build.
SPaneItem* CPaneModel::FindItem(const std::string& category, const std::string& name) {
  for (SPaneCategory& c : m_categories)
    if (c.Name == category)
      for (SPaneItem& i : c.Items)
        if (i.First().Name == name) return &i;
  return nullptr;
}

// Compares names, types and constraints in order, not values or blanks. True means the rows of
// both models match one to one, even if every value differs.
bool CPaneModel::SameLayout(const CPaneModel& other) const {
  if (m_categories.size() != other.m_categories.size()) return false;
  for (std::size_t c = 0; c < m_categories.size(); ++c) {
    const auto& a = m_categories[c];
    const auto& b = other.m_categories[c];
    if (a.Name != b.Name || a.Items.size() != b.Items.size()) return false;
    for (std::size_t i = 0; i < a.Items.size(); ++i)
      if (a.Items[i].First().Name != b.Items[i].First().Name ||
          a.Items[i].First().Type != b.Items[i].First().Type ||
          a.Items[i].First().Constraints != b.Items[i].First().Constraints)
        return false;
  }
  return true;
}

// Only the first quick action counts. No object, no action, another kind of action, an empty name
// and the name "None" all give the same text.
std::string QuickActionDisplayText(const CKivraBaseObject* object) {
  const auto* action = object && !object->QuickActions.empty()
                           ? dynamic_cast<const CAutorunActionBase*>(object->QuickActions.front().get())
                           : nullptr;
  if (!action || action->Name.empty() || action->Name == "None") return "-- None --";
  return action->Name;
}

std::string EventDisplayText(const std::string& script) {
  // Line breaks at the end are removed first so that they do not count: two lines each ending in
  // CR LF give "2 Lines", and a script of nothing but line breaks shows as none. Inside the text
  // only CR LF pairs are counted.
  std::string s = script;
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n')) s.pop_back();
  if (s.empty()) return "-- None --";
  int lines = 1;
  for (std::size_t at = 0; (at = s.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  return lines == 1 ? "1 Line" : std::to_string(lines) + " Lines";
}

std::string FontStyleText(const SLogFont& font) {
  std::string style;
  // A weight of 700 or more is bold. Underline and strikeout do not appear in the text.
  if (font.lfWeight > 699) style = "Bold";
  if (font.lfItalic) style += style.empty() ? "Italic" : " Italic";
  return style.empty() ? "Regular" : style;
}

std::string FontValueText(const SLogFont& font, int pixelsPerInch) {
  // Also keeps the division below from dividing by zero.
  if (pixelsPerInch <= 0) pixelsPerInch = 96;
  // -height * 72 / ppi, rounded half away from zero.
  const long long num = -static_cast<long long>(font.lfHeight) * 72;
  // Adding half the divisor before an integer division rounds to the nearest point. Height -18 at
  // 96 gives num 1296, then (2592 + 96) / 192 = 14 for an exact 13.5. The sign is put back
  // afterwards, so negative values round the same way.
  long long points = (std::llabs(num) * 2 + pixelsPerInch) / (2LL * pixelsPerInch);
  if (num < 0) points = -points;
  return font.lfFaceName + ", " + std::to_string(points) + "pt";
}

std::string ListItemsText(int count) { return std::to_string(count) + " Items"; }

// Each CR LF becomes a backslash and the letter n, so a text of several lines fits into one row; a
// lone line feed is left as it is. DisplayToMultiLine turns the two characters back into CR LF.
std::string MultiLineToDisplay(const std::string& text) { return ReplaceAllOf(text, "\r\n", "\\n"); }
std::string DisplayToMultiLine(const std::string& text) { return ReplaceAllOf(text, "\\n", "\r\n"); }

// The value comes in as long long and is narrowed only after both limits are applied, so a number
// beyond the range of int is clamped, not wrapped: 5000000000 with limits 0 and 255 gives 255.
int ClampSpin(long long value, int minimum, int maximum) {
  if (value < minimum) value = minimum;
  if (value > maximum) value = maximum;
  return int(value);
}
