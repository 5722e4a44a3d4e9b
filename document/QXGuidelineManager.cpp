/*
 * Keeps guidelines in two position-sorted lists, one per axis, along with the state of a ruler
 * drag, and stores the lists in archives and XML. Add inserts in order, and the lookups rely on
 * that order to stop early. The hot and moving items are plain pointers to objects the lists own,
 * so the methods that remove items first call EndMove and ClearHot. Move is built from FindItem,
 * Remove and Add, so it inherits these rules.
 */
#include "document/QXGuidelineManager.h"

#include <algorithm>
#include <cstdlib>

#include "document/ModelXml.h"
#include "objects/ArchiveFields.h"

KW_IMPLEMENT_SERIAL(CQXGuidelineItem, 1)
KW_IMPLEMENT_SERIAL(CQXGuidelineManager, 1)

void CQXGuidelineItem::Serialize(platform::Archive& ar) {
  // The same calls serve loading and storing, so their order is the stored layout. Moving and Hot
  // are drag state and are left out.
  kwobjects::TransferVersion(ar);
  kwobjects::Transfer(ar, Position);
  kwobjects::Transfer(ar, Locked);
}

bool CQXGuidelineItem::WriteXml(CXmlDocument& doc) const {
  if (!kwdoc::AddAndEnter(doc, "Guideline")) return false;
  XmlWriteInt(doc, "pt", Position);
  XmlWriteDword(doc, "locked", Locked);
  doc.LeaveElement();
  return true;
}

bool CQXGuidelineItem::ReadXml(CXmlDocument& doc) {
  if (!kwdoc::SeekAndEnter(doc, "Guideline")) return true;
  XmlReadLong(doc, "pt", Position);
  XmlReadDword(doc, "locked", Locked);
  doc.LeaveElement();
  return true;
}

void CQXGuidelineManager::Clear() {
  EndMove();
  ClearHot();
  XGuidelines.clear();
  YGuidelines.clear();
}

bool CQXGuidelineManager::Add(int32_t position, bool xAxis, uint32_t locked) {
  // Comes before the duplicate check, so a pending create ends even when nothing is inserted.
  CancelCreate();
  ItemList& list = List(xAxis);
  auto it = list.begin();
  while (it != list.end() && (*it)->Position < position) ++it;
  // The loop stopped at the first item not below the position. With guidelines at 10 and 30,
  // adding 20 stops at 30 and inserts before it; adding 30 returns here, keeping the lock state
  // already there.
  if (it != list.end() && (*it)->Position == position) return true;
  EndMove();
  ClearHot();
  list.insert(it, std::make_unique<CQXGuidelineItem>(position, locked));
  return true;
}

bool CQXGuidelineManager::Remove(int32_t position, bool xAxis) {
  EndMove();
  ClearHot();
  ItemList& list = List(xAxis);
  for (auto it = list.begin(); it != list.end() && (*it)->Position <= position; ++it) {
    if ((*it)->Position == position) {
      // Destroys the item, which is why the hot and moving pointers were dropped above.
      list.erase(it);
      return true;
    }
  }
  return false;
}

void CQXGuidelineManager::RemoveAllOnAxis(bool xAxis) {
  EndMove();
  ClearHot();
  List(xAxis).clear();
}

bool CQXGuidelineManager::SetLocked(int32_t position, bool xAxis, uint32_t locked) {
  EndMove();
  ClearHot();
  CQXGuidelineItem* item = FindItem(position, xAxis);
  if (!item) return false;
  item->Locked = locked;
  return true;
}

bool CQXGuidelineManager::Move(int32_t from, int32_t to, bool xAxis) {
  EndMove();
  ClearHot();
  if (from == to) return true;
  const CQXGuidelineItem* moved = FindItem(from, xAxis);
  if (!moved) return false;
  // Copied now, because Remove destroys the item that "moved" points to.
  const uint32_t locked = moved->Locked;
  // The target pointer outlives the Remove: erasing shifts the list's unique_ptrs, not the items
  // they own. Moving a locked guideline from 10 onto an unlocked one at 30 leaves only 30, locked.
  if (CQXGuidelineItem* target = FindItem(to, xAxis)) {
    Remove(from, xAxis);
    target->Locked = locked;
    return true;
  }
  Remove(from, xAxis);
  // Taking the guideline out and adding it again keeps the list sorted, which changing Position in
  // place would not.
  return Add(to, xAxis, locked);
}

uint32_t CQXGuidelineManager::GetLocked(int32_t position, bool xAxis) const {
  const CQXGuidelineItem* item = FindItem(position, xAxis);
  return item ? item->Locked : 0;
}

CQXGuidelineItem* CQXGuidelineManager::FindItem(int32_t position, bool xAxis) const {
  for (const auto& item : List(xAxis)) {
    if (item->Position == position) return item.get();
    // The list ascends, so no later item can match.
    if (item->Position > position) break;
  }
  return nullptr;
}

int32_t CQXGuidelineManager::FindNearest(int32_t position, bool xAxis, bool preferLater,
                                         int32_t maxDistance, int32_t& distance) const {
  distance = INT32_MAX;
  int32_t best = kNone;
  for (const auto& item : List(xAxis)) {
    // In 64 bits: positions at the ends of the range must not wrap.
    const int64_t d = std::abs(int64_t(item->Position) - int64_t(position));
    // An exact hit returns at once, before the distance limit is looked at.
    if (d == 0) {
      distance = 0;
      return item->Position;
    }
    if (maxDistance != -1 && d > maxDistance) continue;
    // Items come in ascending order, so "<" keeps the earlier of two equals and the "==" case lets
    // the later replace it. For guidelines at 10 and 30 and position 20, both are 10 away: the
    // result is 10, or 30 with preferLater.
    if (d < distance || (preferLater && d == distance)) {
      distance = static_cast<int32_t>(std::min<int64_t>(d, INT32_MAX));
      best = item->Position;
    }
  }
  return best;
}

bool CQXGuidelineManager::BeginMove(int32_t position, int32_t current, bool xAxis) {
  CancelCreate();
  // Must run before m_movingItem is overwritten, or the previous item would keep its Moving flag.
  // A failed lookup below therefore still leaves no drag state behind.
  EndMove();
  ClearHot();
  CQXGuidelineItem* item = FindItem(position, xAxis);
  if (!item) return false;
  item->Moving = 1;
  m_movingItem = item;
  m_moveStart = position;
  m_moveCurrent = current;
  m_dragAxis = xAxis ? 1 : 0;
  return true;
}

// Discards the move without applying it; the item's Position is untouched. Read GetMoveStart and
// GetMoveCurrent before calling this or any method that calls it, since both become kNone.
void CQXGuidelineManager::EndMove() {
  if (m_movingItem) m_movingItem->Moving = 0;
  m_movingItem = nullptr;
  m_moveStart = kNone;
  m_moveCurrent = kNone;
}

// Only remembers the position; the lists don't change until Add is called. A position already
// taken is refused.
bool CQXGuidelineManager::BeginCreate(int32_t position, bool xAxis) {
  EndMove();
  ClearHot();
  if (Exists(position, xAxis)) return false;
  m_createPosition = position;
  m_dragAxis = xAxis ? 1 : 0;
  return true;
}

bool CQXGuidelineManager::SetHot(int32_t position, bool xAxis) {
  EndMove();
  ClearHot();
  CQXGuidelineItem* item = FindItem(position, xAxis);
  if (!item) return false;
  item->Hot = 1;
  m_hotItem = item;
  m_dragAxis = xAxis ? 1 : 0;
  return true;
}

void CQXGuidelineManager::ClearHot() {
  if (m_hotItem) m_hotItem->Hot = 0;
  m_hotItem = nullptr;
}

void CQXGuidelineManager::CancelAll() {
  CancelCreate();
  EndMove();
  ClearHot();
}

int32_t FindNearestGuidelineOfTwo(const CQXGuidelineManager* first,
                                  const CQXGuidelineManager* second, int32_t position, bool xAxis,
                                  bool preferLater, int32_t maxDistance, int32_t& distance,
                                  bool& secondWon) {
  int32_t d1 = INT32_MAX, d2 = INT32_MAX;
  const int32_t p1 = first ? first->FindNearest(position, xAxis, preferLater, maxDistance, d1)
                           : CQXGuidelineManager::kNone;
  const int32_t p2 = second ? second->FindNearest(position, xAxis, preferLater, maxDistance, d2)
                            : CQXGuidelineManager::kNone;
  // With the first 3 away and the second 5, the first wins; at 5 and 5 the second does. When
  // neither found one, this is false and the first's kNone and INT32_MAX are passed on.
  secondWon = p2 != CQXGuidelineManager::kNone && (p1 == CQXGuidelineManager::kNone || d2 <= d1);
  distance = secondWon ? d2 : d1;
  return secondWon ? p2 : p1;
}

void CQXGuidelineManager::Serialize(platform::Archive& ar) {
  kwobjects::TransferVersion(ar);
  if (ar.IsStoring()) {
    ar.WriteObjectList(XGuidelines);
    ar.WriteObjectList(YGuidelines);
  } else {
    // Drops the hot and moving pointers before the items they point to are replaced.
    Clear();
    ar.ReadObjectList(XGuidelines);
    ar.ReadObjectList(YGuidelines);
  }
}

bool CQXGuidelineManager::WriteXml(CXmlDocument& doc) const {
  for (bool xAxis : {true, false}) {
    if (!kwdoc::AddAndEnter(doc, xAxis ? "HGuidelines" : "VGuidelines")) return false;
    for (const auto& item : List(xAxis))
      if (!item->WriteXml(doc)) return false;
    doc.LeaveElement();
  }
  return true;
}

bool CQXGuidelineManager::ReadXml(CXmlDocument& doc) {
  Clear();
  for (bool xAxis : {true, false}) {
    // A missing element leaves that axis empty and the other is still read.
    if (!kwdoc::EnterFromStart(doc, xAxis ? "HGuidelines" : "VGuidelines")) continue;
    while (doc.FindChildElement("Guideline")) {
      auto item = std::make_unique<CQXGuidelineItem>();
      if (item->ReadXml(doc)) List(xAxis).push_back(std::move(item));
    }
    doc.LeaveElement();
  }
  return true;
}
