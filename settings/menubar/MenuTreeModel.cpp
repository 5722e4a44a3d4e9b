/*
 * Edits a tree of menu items in which each list owns its items through unique_ptr, while the
 * selection is a plain pointer into that tree. Deletes and moves first locate the selection as a
 * list, index and parent, then change that list. Moves pass ownership between slots without
 * recreating the item, so the selection pointer stays valid. Depth checks guard the operations
 * that can nest items deeper, and the clipboard goes through XML text. The item dialog's field
 * rules sit at the end and ask the model only about used ids.
 */
#include "settings/menubar/MenuTreeModel.h"

#include <algorithm>
#include <functional>

#include "foundation/XmlDocument.h"
#include "objects/ObjectClipboard.h"
#include "platform/framework/Archive.h"

namespace {

// Searches depth first, comparing addresses without looking inside the item sought. On failure
// place is left as it was. On success it points into the live list, so it must be used before that
// list changes.
bool LocateIn(CMenuItemList& list, CQXMenuItem* parent, const CQXMenuItem* item,
              CMenuTreeModel::SPlace& place) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].get() == item) {
      place = {&list, i, parent};
      return true;
    }
    if (list[i] && LocateIn(list[i]->SubMenu, list[i].get(), item, place)) return true;
  }
  return false;
}

void ForEachItem(const CMenuItemList& list, const std::function<void(const CQXMenuItem&)>& f) {
  for (const auto& item : list) {
    if (!item) continue;
    f(*item);
    ForEachItem(item->SubMenu, f);
  }
}

}  // namespace

// Writing the items out and reading them back creates new objects, so the copy shares no ownership
// with the source. Only what the archive form stores is carried over.
CMenuItemList CopyMenuItems(const CMenuItemList& items) {
  platform::Archive out;
  out.WriteObjectList(items);
  CMenuItemList copy;
  platform::Archive in(out.TakeBuffer());
  in.ReadObjectList(copy);
  return copy;
}

bool CMenuTreeModel::Locate(const CQXMenuItem* item, SPlace& place) const {
  if (!item) return false;
  // SPlace holds a non-const list so that queries and edits can share one search; const callers
  // must not change the list through it.
  return LocateIn(const_cast<CMenuItemList&>(m_items), nullptr, item, place);
}

// Climbs one parent per pass until Locate gets null. An item on the third level takes three passes
// and gives 3; no item gives 0, which lets the depth check treat the top level like a parent at
// level 0.
int CMenuTreeModel::DepthOf(const CQXMenuItem* item) const {
  int depth = 0;
  for (SPlace place; Locate(item, place); item = place.parent) ++depth;
  return depth;
}

int CMenuTreeModel::HeightOf(const CQXMenuItem& item) {
  int below = 0;
  for (const auto& sub : item.SubMenu)
    if (sub) below = std::max(below, HeightOf(*sub));
  return below + 1;
}

bool CMenuTreeModel::CanAddUnderSelection(int height) const {
  // With the selection at level 2, an item of height 2 would reach level 4.
  return DepthOf(m_pSelected) + height <= kMaxMenuDepth;
}

void CMenuTreeModel::Select(CQXMenuItem* item) {
  SPlace place;
  m_pSelected = Locate(item, place) ? item : nullptr;
}

int CMenuTreeModel::CountItemsWithId(int32_t id) const {
  int count = 0;
  ForEachItem(m_items, [&](const CQXMenuItem& item) { count += item.ID == id; });
  return count;
}

bool CMenuTreeModel::IsItemIdUsed(int32_t id) const { return CountItemsWithId(id) > 0; }

// Sorting lets one pass find the gap, duplicates included. From start 1 with ids 1, 1, 2, 4, the
// candidate goes to 2, ignores the second 1, goes to 3 and stays there.
int32_t CMenuTreeModel::GetFreeItemId(int32_t start) const {
  std::vector<int32_t> used;
  ForEachItem(m_items, [&](const CQXMenuItem& item) { used.push_back(item.ID); });
  std::sort(used.begin(), used.end());
  int32_t id = start;
  for (int32_t u : used)
    if (u == id) ++id;
  return id;
}

// The item is taken by value, so a refused one is destroyed here and the caller does not get it
// back.
CQXMenuItem* CMenuTreeModel::AddItem(std::unique_ptr<CQXMenuItem> item) {
  if (!item || !CanAddUnderSelection(HeightOf(*item))) return nullptr;
  CMenuItemList& list = m_pSelected ? m_pSelected->SubMenu : m_items;
  list.push_back(std::move(item));
  m_pSelected = list.back().get();
  return m_pSelected;
}

bool CMenuTreeModel::DeleteSelection() {
  SPlace place;
  if (!Locate(m_pSelected, place)) return false;
  CMenuItemList& list = *place.list;
  // This destroys the item and its sub-items, leaving m_pSelected dangling until it is reset
  // below. In A, B, C, deleting B selects C, now at index 1; deleting C instead selects B.
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(place.index));
  if (place.index < list.size())
    m_pSelected = list[place.index].get();
  else if (place.index > 0)
    m_pSelected = list[place.index - 1].get();
  else
    m_pSelected = place.parent;
  return true;
}

bool CMenuTreeModel::CanMoveUp() const {
  SPlace place;
  return Locate(m_pSelected, place) && place.index > 0;
}

bool CMenuTreeModel::CanMoveDown() const {
  SPlace place;
  return Locate(m_pSelected, place) && place.index + 1 < place.list->size();
}

bool CMenuTreeModel::CanMoveLeft() const {
  SPlace place;
  return Locate(m_pSelected, place) && place.parent;
}

// The previous sibling becomes the new parent, so there must be one; CanMoveUp also ensures the
// selection is not null before it is dereferenced. An item at level 2 with height 2 now ends at
// level 3 and would end at 4, which is the sum tested.
bool CMenuTreeModel::CanMoveRight() const {
  // One level down, with everything below it.
  return CanMoveUp() && DepthOf(m_pSelected) + HeightOf(*m_pSelected) <= kMaxMenuDepth;
}

bool CMenuTreeModel::MoveUp() {
  SPlace place;
  if (!Locate(m_pSelected, place) || place.index == 0) return false;
  // Only the owning pointers trade places; the items stay at their addresses.
  std::swap((*place.list)[place.index], (*place.list)[place.index - 1]);
  return true;
}

bool CMenuTreeModel::MoveDown() {
  SPlace place;
  if (!Locate(m_pSelected, place) || place.index + 1 >= place.list->size()) return false;
  std::swap((*place.list)[place.index], (*place.list)[place.index + 1]);
  return true;
}

// The item becomes the sibling right after its former parent. No depth check is needed, as its
// whole subtree rises one level.
bool CMenuTreeModel::MoveLeft() {
  SPlace place;
  if (!Locate(m_pSelected, place) || !place.parent) return false;
  SPlace parentPlace;
  if (!Locate(place.parent, parentPlace)) return false;
  std::unique_ptr<CQXMenuItem> item = std::move((*place.list)[place.index]);
  // This shrinks the parent's SubMenu, not the list that holds the parent, so parentPlace.index
  // still holds: a parent at index 2 puts the item at 3.
  place.list->erase(place.list->begin() + static_cast<std::ptrdiff_t>(place.index));
  CMenuItemList& target = *parentPlace.list;
  target.insert(target.begin() + static_cast<std::ptrdiff_t>(parentPlace.index + 1),
                std::move(item));
  return true;
}

bool CMenuTreeModel::MoveRight() {
  SPlace place;
  if (!CanMoveRight() || !Locate(m_pSelected, place)) return false;
  // Taken before the erase, while the index still refers to the old order; the item it points to
  // does not move.
  CQXMenuItem* previous = (*place.list)[place.index - 1].get();
  std::unique_ptr<CQXMenuItem> item = std::move((*place.list)[place.index]);
  place.list->erase(place.list->begin() + static_cast<std::ptrdiff_t>(place.index));
  previous->SubMenu.push_back(std::move(item));
  return true;
}

// The text is also empty when writing the XML fails.
std::string CMenuTreeModel::CopySelectionText() const {
  if (!m_pSelected) return {};
  CXmlDocument doc;
  // The root becomes the parent of what is written next.
  if (!doc.AddElement(kMenuClipboardTag) || !m_pSelected->WriteXml(doc)) return {};
  return doc.GetDocText();
}

bool CMenuTreeModel::IsMenuClipboardText(const std::string& text) {
  return IsXmlTextOfType(text, kMenuClipboardTag);
}

// Builds a detached item without touching the tree, so the depth test can parse the text without
// pasting it.
std::unique_ptr<CQXMenuItem> CMenuTreeModel::ReadClipboardItem(const std::string& text) {
  if (!IsMenuClipboardText(text)) return nullptr;
  CXmlDocument doc;
  // The root as the text spells it: the start tag was matched ignoring case.
  const std::string root = text.substr(1, std::char_traits<char>::length(kMenuClipboardTag));
  if (!doc.SetDocText(text) || !doc.FindElement(root)) return nullptr;
  doc.ResetChildPosition();
  if (!doc.FindChildElement("MenuItem")) return nullptr;
  auto item = std::make_unique<CQXMenuItem>();
  if (!item->ReadXml(doc)) return nullptr;
  return item;
}

bool CMenuTreeModel::PasteText(const std::string& text) {
  std::unique_ptr<CQXMenuItem> item = ReadClipboardItem(text);
  return item && AddItem(std::move(item)) != nullptr;
}

// PasteText returns false for unreadable text as well as for excess depth; this tells the second
// case apart.
bool CMenuTreeModel::IsTooDeepToPaste(const std::string& text) const {
  const std::unique_ptr<CQXMenuItem> item = ReadClipboardItem(text);
  return item && !CanAddUnderSelection(HeightOf(*item));
}

// The opening id is stored before a separator's id is replaced by 0.
void CMenuItemFields::Begin() {
  m_nKeptId = ID;
  m_strKeptText = Text;
  m_nKeptEnabled = Enabled;
  m_nKeptChecked = Checked;
  m_nOpenedId = ID;
  if (Separator) SetSeparator(true);
}

// Ticking twice in a row would store the placeholder values as the kept ones, so calls with true
// must alternate with calls with false.
void CMenuItemFields::SetSeparator(bool separator) {
  Separator = separator;
  if (separator) {
    // A separator shows as "---" with id 0; what the item had comes back when it is unticked.
    m_nKeptId = ID;
    m_strKeptText = Text;
    m_nKeptEnabled = Enabled;
    m_nKeptChecked = Checked;
    ID = 0;
    Text = "---";
    Enabled = 1;
    Checked = 0;
  } else {
    // Whatever the fields held while ticked is overwritten, including values read back from the
    // disabled controls.
    ID = m_nKeptId;
    Text = m_strKeptText;
    Enabled = m_nKeptEnabled;
    Checked = m_nKeptChecked;
  }
}

// An item already in the model would otherwise match itself. Opened with 5, a change to 7 is
// looked up, while going back to 5 is not.
bool CMenuItemFields::IsDuplicateId(const CMenuTreeModel* model) const {
  if (ID == 0 || ID == m_nOpenedId || !model) return false;
  return model->IsItemIdUsed(ID);
}
