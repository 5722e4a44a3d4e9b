/*
 * Groups the objects of the current page, then selects, measures, moves and flags them by group. A
 * group has no record of its own here: it is the set of objects with the same nonzero Group value,
 * so members are found by scanning the page's Objects. Edge does the measuring, and widths, halves
 * and centres are built on it. The move and centre methods measure first, then hand the difference
 * to Shift, which moves every member by the same amount.
 */
#include "document/ObjectGroupOps.h"

#include <algorithm>

#include "document/DesignDoc.h"
#include "foundation/ShellHelpers.h"

namespace {
// Edge takes these as plain int; kLeft and kTop select the smallest member value, the other two
// the largest.
enum Side { kLeft, kTop, kRight, kBottom };
}

CObjectGroupOps CDesignDoc::GroupOps() { return CObjectGroupOps(*this); }

// Looked up on each call, so the methods follow a page switch. The result can be null and has to
// be tested.
CKivraMenuPage* CObjectGroupOps::Page() const { return m_doc.GetPage(m_doc.GetCurrentPageIndex()); }

bool CObjectGroupOps::GroupSelectedObjects() {
  // One id is drawn for the whole selection, and before the page check, so it is used up even when
  // there is no page.
  const uint32_t id = static_cast<uint32_t>(m_doc.m_projectInfo.NewGroupId());
  CKivraMenuPage* page = Page();
  if (!page) return false;
  // Overwrites an earlier Group value: an object is in one group at a time, and grouping part of a
  // group splits it.
  for (auto& object : page->Objects)
    if (page->IsObjectSelected(object.get())) object->Group = id;
  return true;
}

bool CObjectGroupOps::UngroupSelectedObjects() {
  CKivraMenuPage* page = Page();
  if (!page) return false;
  for (auto& object : page->Objects)
    if (object->Group != 0 && page->IsObjectSelected(object.get())) object->Group = 0;
  return true;
}

bool CObjectGroupOps::SelectionHasGroupedObjects() {
  CKivraMenuPage* page = Page();
  if (!page) return false;
  for (auto& object : page->Objects)
    if (object->Group != 0 && page->IsObjectSelected(object.get())) return true;
  return false;
}

bool CObjectGroupOps::SelectObjectGroup(uint32_t id) {
  if (id == 0) return true;
  CKivraMenuPage* page = Page();
  if (!page) return false;
  for (auto& object : page->Objects)
    if (object->Group == id) m_doc.SelectObject(object.get(), -1);
  return true;
}

bool CObjectGroupOps::DeselectObjectGroup(uint32_t id) {
  if (id == 0) return true;
  CKivraMenuPage* page = Page();
  if (!page) return false;
  for (auto& object : page->Objects)
    if (object->Group == id) m_doc.DeselectObject(object.get(), -1);
  return true;
}

// Id 0 counts as success and leaves out untouched. A missing page or a group with no members gives
// false with 0 in out; out may be null.
bool CObjectGroupOps::Edge(uint32_t id, int* out, int side) {
  if (id == 0) return true;
  if (out) *out = 0;
  CKivraMenuPage* page = Page();
  if (!page) return false;
  bool found = false;
  int value = 0;
  for (auto& object : page->Objects) {
    if (object->Group != id) continue;
    int v = 0;
    switch (side) {
      case kLeft: v = object->Left; break;
      case kTop: v = object->Top; break;
      case kRight: v = object->Right; break;
      default: v = object->Bottom; break;
    }
    // The first member seeds the value. Starting the minimum from 0 instead would give 0 for lefts
    // 40 and 25, where the answer is 25.
    if (!found) value = v;
    else if (side == kLeft || side == kTop) value = std::min(value, v);
    else value = std::max(value, v);
    found = true;
  }
  if (found && out) *out = value;
  return found;
}

bool CObjectGroupOps::GetGroupLeft(uint32_t id, int* out) { return Edge(id, out, kLeft); }
bool CObjectGroupOps::GetGroupTop(uint32_t id, int* out) { return Edge(id, out, kTop); }
bool CObjectGroupOps::GetGroupRight(uint32_t id, int* out) { return Edge(id, out, kRight); }
bool CObjectGroupOps::GetGroupBottom(uint32_t id, int* out) { return Edge(id, out, kBottom); }

int CObjectGroupOps::GetGroupWidth(uint32_t id) {
  int left = 0, right = 0;
  // A group that can't be measured has width 0, so callers can't tell it from a group with no
  // extent.
  if (id == 0 || !GetGroupLeft(id, &left) || !GetGroupRight(id, &right)) return 0;
  return right - left;
}

int CObjectGroupOps::GetGroupHeight(uint32_t id) {
  int top = 0, bottom = 0;
  if (id == 0 || !GetGroupTop(id, &top) || !GetGroupBottom(id, &bottom)) return 0;
  return bottom - top;
}

bool CObjectGroupOps::Half(uint32_t id, int* out, bool vertical) {
  if (id == 0) return true;
  if (out) *out = 0;
  int low = 0, high = 0;
  if (!Edge(id, &low, vertical ? kTop : kLeft) || !Edge(id, &high, vertical ? kBottom : kRight))
    return false;
  // A span of 11 gives 5.5 + 0.5 = 6. A span of 10 passes 5.5 on, so the helper's handling of ties
  // decides the result.
  if (out) *out = static_cast<int>(RoundToNearest((high - low) * 0.5 + 0.5));
  return true;
}

bool CObjectGroupOps::GetGroupHalfWidth(uint32_t id, int* out) { return Half(id, out, false); }
bool CObjectGroupOps::GetGroupHalfHeight(uint32_t id, int* out) { return Half(id, out, true); }

bool CObjectGroupOps::GetGroupCenterX(uint32_t id, int* out) {
  if (id == 0) return true;
  if (out) *out = 0;
  int left = 0, half = 0;
  if (!GetGroupLeft(id, &left) || !GetGroupHalfWidth(id, &half)) return false;
  // With left 20 and right 31 the half is 6 and the centre 26.
  if (out) *out = left + half;
  return true;
}

bool CObjectGroupOps::GetGroupCenterY(uint32_t id, int* out) {
  if (id == 0) return true;
  if (out) *out = 0;
  int top = 0, half = 0;
  if (!GetGroupTop(id, &top) || !GetGroupHalfHeight(id, &half)) return false;
  if (out) *out = top + half;
  return true;
}

// Has no test for id 0, which would move every ungrouped object, so callers must turn 0 away
// first. Both edges on an axis get the same offset, which keeps each object's size.
bool CObjectGroupOps::Shift(uint32_t id, int dx, int dy) {
  CKivraMenuPage* page = Page();
  if (!page) return false;
  for (auto& object : page->Objects) {
    if (object->Group != id) continue;
    object->Left += dx;
    object->Right += dx;
    object->Top += dy;
    object->Bottom += dy;
  }
  return true;
}

bool CObjectGroupOps::MoveGroupLeftTo(uint32_t id, int x) {
  if (id == 0) return true;
  int edge = 0;
  if (!GetGroupLeft(id, &edge)) return false;
  // A group already in place succeeds without a second scan. Otherwise lefts 10 and 30 moved to 25
  // shift by 15, to 25 and 45.
  return edge == x || Shift(id, x - edge, 0);
}

bool CObjectGroupOps::MoveGroupRightTo(uint32_t id, int x) {
  if (id == 0) return true;
  int edge = 0;
  if (!GetGroupRight(id, &edge)) return false;
  return edge == x || Shift(id, x - edge, 0);
}

bool CObjectGroupOps::MoveGroupTopTo(uint32_t id, int y) {
  if (id == 0) return true;
  int edge = 0;
  if (!GetGroupTop(id, &edge)) return false;
  return edge == y || Shift(id, 0, y - edge);
}

bool CObjectGroupOps::MoveGroupBottomTo(uint32_t id, int y) {
  if (id == 0) return true;
  int edge = 0;
  if (!GetGroupBottom(id, &edge)) return false;
  return edge == y || Shift(id, 0, y - edge);
}

bool CObjectGroupOps::CenterGroupHorizontally(uint32_t id, int referenceLeft, int referenceWidth) {
  if (id == 0) return true;
  // The division is on integers, so widths 100 and 101 both pass 50.5 to RoundToNearest.
  const int target =
      referenceLeft + static_cast<int>(RoundToNearest(referenceWidth / 2 + 0.5));
  int centre = 0;
  if (!GetGroupCenterX(id, &centre)) return false;
  // Centre 26 and target 50 shift the group by 24; its width plays no further part.
  return centre == target || Shift(id, target - centre, 0);
}

bool CObjectGroupOps::CenterGroupVertically(uint32_t id, int referenceTop, int referenceHeight) {
  if (id == 0) return true;
  const int target =
      referenceTop + static_cast<int>(RoundToNearest(referenceHeight / 2 + 0.5));
  int centre = 0;
  if (!GetGroupCenterY(id, &centre)) return false;
  return centre == target || Shift(id, 0, target - centre);
}

bool CObjectGroupOps::SetGroupLocked(uint32_t id, int32_t value) {
  if (id == 0) return true;
  CKivraMenuPage* page = Page();
  if (!page) return false;
  for (auto& object : page->Objects)
    if (object->Group == id) object->Locked = value;
  return true;
}

bool CObjectGroupOps::SetGroupPinned(uint32_t id, int32_t value) {
  if (id == 0) return true;
  CKivraMenuPage* page = Page();
  if (!page) return false;
  for (auto& object : page->Objects)
    if (object->Group == id) object->Pin = value;
  return true;
}

bool CObjectGroupOps::SetGroupKeepAspectRatio(uint32_t id, int32_t value) {
  if (id == 0) return true;
  CKivraMenuPage* page = Page();
  if (!page) return false;
  // Labels get 1 whatever value is asked for, so clearing the flag on a mixed group leaves it set
  // on them.
  for (auto& object : page->Objects)
    if (object->Group == id) object->MaintainAspectRatio = object->Type == DOT_LABEL ? 1 : value;
  return true;
}
