// Arrangement commands of the current page: align, centre, space, size, stacking order and
// the lock, pin, hide and aspect-ratio flags. Groups move as one block in align, centre and space.
#include <algorithm>

#include "document/DesignDoc.h"
#include "document/ObjectGroupOps.h"
#include "objects/KivraImageObject.h"
#include "objects/KivraTextObject.h"

namespace {

using Edge = int32_t CKivraBaseObject::*;

// Pointers to members let one routine serve both directions: low and high name the edge fields to
// read and write, while vertical picks the matching page dimension and group call.
struct Axis {
  Edge low, high;  // Left/Right or Top/Bottom
  bool vertical;
};
constexpr Axis kHorizontal{&CKivraBaseObject::Left, &CKivraBaseObject::Right, false};
constexpr Axis kVertical{&CKivraBaseObject::Top, &CKivraBaseObject::Bottom, true};

// Align, centre, space and size pass over selected objects that are locked or pinned. The stacking
// and flag commands don't use this test, so they still reach such objects.
bool IsMovable(const CKivraMenuPage& page, const CKivraBaseObject& object) {
  return page.IsObjectSelected(&object) && !object.Locked && !object.Pin;
}

// Moves without resizing: the extent is taken before either edge is written, because afterwards
// the old distance can't be recovered. An object at 30..50 shifted to 100 ends at 100..120.
void ShiftTo(CKivraBaseObject& object, const Axis& axis, int32_t low) {
  const int32_t extent = object.*axis.high - object.*axis.low;
  object.*axis.low = low;
  object.*axis.high = low + extent;
}

// Keeps first-seen order and stops a group from being moved once per selected member. The search
// is linear.
void AddOnce(std::vector<uint32_t>& list, uint32_t id) {
  if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
}

// Group box edges along one axis.
bool GroupLow(CObjectGroupOps& ops, uint32_t id, const Axis& axis, int* out) {
  // A false result means no group edge was obtained, and Align and CenterOnReference then keep the
  // primary object's own edge as the reference.
  return axis.vertical ? ops.GetGroupTop(id, out) : ops.GetGroupLeft(id, out);
}
bool GroupHigh(CObjectGroupOps& ops, uint32_t id, const Axis& axis, int* out) {
  return axis.vertical ? ops.GetGroupBottom(id, out) : ops.GetGroupRight(id, out);
}
void MoveGroupLowTo(CObjectGroupOps& ops, uint32_t id, const Axis& axis, int value) {
  axis.vertical ? ops.MoveGroupTopTo(id, value) : ops.MoveGroupLeftTo(id, value);
}
// Placing a group by its high edge spares the caller from subtracting the group's extent first, as
// must be done for a single object.
void MoveGroupHighTo(CObjectGroupOps& ops, uint32_t id, const Axis& axis, int value) {
  axis.vertical ? ops.MoveGroupBottomTo(id, value) : ops.MoveGroupRightTo(id, value);
}

// One arrangement unit: an ungrouped object or a whole group.
struct Unit {
  CKivraBaseObject* object = nullptr;
  // Zero means ungrouped, and then object must be set. For a group, object stays null and the
  // group calls do the moving.
  uint32_t group = 0;
  // Cached edges used for sorting and gap arithmetic. They must be updated whenever the unit
  // moves, since later steps read them instead of the objects.
  int low = 0, high = 0;
};

void PlaceUnit(CObjectGroupOps& ops, Unit& unit, const Axis& axis, int low) {
  if (unit.group) MoveGroupLowTo(ops, unit.group, axis, low);
  else ShiftTo(*unit.object, axis, low);
  // The high edge must be updated first: it needs the old low to work out the extent. A unit at
  // 20..35 placed at 50 becomes 50..65.
  unit.high = low + (unit.high - unit.low);
  unit.low = low;
}

// Low stands for left or top and high for right or bottom, depending on the axis.
enum AlignSide { kAlignLow, kAlignHigh };

}  // namespace

namespace {
// Runs an arrangement step on the current page: the undo step, then the change, then the
// modified mark and the redraw.
template <class F>
void Arrange(CDesignDoc& doc, const char* undoName, F&& change) {
  CKivraMenuPage* page = doc.GetCurrentPage();
  if (!page) return;
  // The checkpoint must come before the change so that undo has the earlier state to return to. It
  // is created even if the step then finds no object it may move.
  doc.CreateCheckpoint(0, undoName, false, doc.GetCurrentPageIndex(), true);
  change(*page);
  doc.SetModifiedFlag();
  doc.Frame().InvalidateMainWindow(true);
}

int PageExtent(const CDesignDoc& doc, const Axis& axis) {
  return axis.vertical ? doc.m_projectInfo.Height : doc.m_projectInfo.Width;
}

// The target edge is fixed before anything moves, so moving the primary object or its group can't
// change it halfway through. Without a primary object the command ends before an undo step is
// made, even when aligning to the page.
void Align(CDesignDoc& doc, const Axis& axis, AlignSide side, const char* undoName) {
  CKivraMenuPage* page = doc.GetCurrentPage();
  if (!page) return;
  CKivraBaseObject* primary = doc.GetPrimarySelectedObject(-1);
  if (!primary) return;
  CObjectGroupOps ops = doc.GroupOps();
  const Edge edge = side == kAlignLow ? axis.low : axis.high;
  int target = primary->*edge;
  // The page takes precedence over the primary object and its group. Page coordinates start at 0,
  // so on a page 800 wide left alignment targets 0 and right alignment targets 800.
  if (doc.m_bRelativeToPage) {
    target = side == kAlignLow ? 0 : PageExtent(doc, axis);
  } else if (primary->Group != 0) {
    // With a grouped primary the group's box edge is the reference, not the edge of the member
    // that happens to be primary.
    int value = 0;
    const bool found = side == kAlignLow ? GroupLow(ops, primary->Group, axis, &value)
                                         : GroupHigh(ops, primary->Group, axis, &value);
    if (found) target = value;
  }
  Arrange(doc, undoName, [&](CKivraMenuPage& p) {
    std::vector<uint32_t> groups;
    for (auto& object : p.Objects) {
      if (!IsMovable(p, *object)) continue;
      if (object->Group != 0) {
        // One movable member is enough to bring in its group. The group is moved after the loop,
        // once, so that its members keep their relative positions.
        AddOnce(groups, object->Group);
        continue;
      }
      // The pointer is dereferenced first because a smart pointer doesn't offer the ->* operator
      // that a raw pointer such as primary has.
      const int32_t extent = (*object).*axis.high - (*object).*axis.low;
      // ShiftTo takes a low edge, so high alignment subtracts the extent. With target 200, an
      // object 50 wide starts at 150 and ends at 200.
      ShiftTo(*object, axis, side == kAlignLow ? target : target - extent);
    }
    for (uint32_t id : groups)
      side == kAlignLow ? MoveGroupLowTo(ops, id, axis, target)
                        : MoveGroupHighTo(ops, id, axis, target);
  });
}

// Centres on the page, on the primary's group or on the primary itself. The reference is read
// before the change, and it stays still unless it is the page.
void CenterOnReference(CDesignDoc& doc, const Axis& axis, const char* undoName) {
  CKivraMenuPage* page = doc.GetCurrentPage();
  if (!page) return;
  CKivraBaseObject* primary = doc.GetPrimarySelectedObject(-1);
  if (!primary) return;
  CObjectGroupOps ops = doc.GroupOps();
  const bool relative = doc.m_bRelativeToPage != 0;
  int refLow = primary->*axis.low;
  int refExtent = primary->*axis.high - primary->*axis.low;
  uint32_t refGroup = 0;
  if (relative) {
    refLow = 0;
    refExtent = PageExtent(doc, axis);
  } else if (primary->Group != 0) {
    int low = 0, high = 0;
    // Both edges must be available before the group replaces the primary as reference; otherwise
    // refGroup stays 0 and the primary's own box is used.
    if (GroupLow(ops, primary->Group, axis, &low) && GroupHigh(ops, primary->Group, axis, &high)) {
      refLow = low;
      refExtent = high - low;
      refGroup = primary->Group;
    }
  }
  Arrange(doc, undoName, [&](CKivraMenuPage& p) {
    std::vector<uint32_t> groups;
    for (auto& object : p.Objects) {
      if (!IsMovable(p, *object)) continue;
      // Relative to the page the primary is an ordinary object and moves like the others.
      if (!relative && object.get() == primary) continue;
      // Skips every member of the reference group, not just the primary, so the group can't be
      // moved against its own box.
      if (refGroup != 0 && object->Group == refGroup) continue;
      if (object->Group != 0) {
        AddOnce(groups, object->Group);
        continue;
      }
      const int32_t extent = (*object).*axis.high - (*object).*axis.low;
      // Each half is rounded down separately: reference 10..111 and an object 50 wide give 10 + 50
      // - 25 = 35.
      ShiftTo(*object, axis, refLow + refExtent / 2 - extent / 2);
    }
    for (uint32_t id : groups)
      axis.vertical ? ops.CenterGroupVertically(id, refLow, refExtent)
                    : ops.CenterGroupHorizontally(id, refLow, refExtent);
  });
}

// Needs no primary object and ignores both m_bRelativeToPage and Group: each movable object is
// centred by its own extent. On a page 800 wide, an object 101 wide starts at 699 / 2 = 349.
void CenterOnPage(CDesignDoc& doc, const Axis& axis, const char* undoName) {
  const int extent = PageExtent(doc, axis);
  Arrange(doc, undoName, [&](CKivraMenuPage& p) {
    for (auto& object : p.Objects)
      if (IsMovable(p, *object))
        ShiftTo(*object, axis, (extent - ((*object).*axis.high - (*object).*axis.low)) / 2);
  });
}

// Collects movable units sorted by low edge, then evens out the gaps between them. Relative to the
// page the outer units go to the page edges; otherwise they stay put and only the inner ones move.
void Space(CDesignDoc& doc, const Axis& axis, const char* undoName) {
  CObjectGroupOps ops = doc.GroupOps();
  const bool relative = doc.m_bRelativeToPage != 0;
  const int pageExtent = PageExtent(doc, axis);
  Arrange(doc, undoName, [&](CKivraMenuPage& p) {
    std::vector<Unit> units;
    std::vector<uint32_t> seen;
    for (auto& object : p.Objects) {
      if (!IsMovable(p, *object)) continue;
      Unit unit;
      if (object->Group != 0) {
        // A group becomes a single unit at its first movable member; later members would count its
        // extent again.
        if (std::find(seen.begin(), seen.end(), object->Group) != seen.end()) continue;
        seen.push_back(object->Group);
        unit.group = object->Group;
        GroupLow(ops, unit.group, axis, &unit.low);
        GroupHigh(ops, unit.group, axis, &unit.high);
      } else {
        unit.object = object.get();
        unit.low = (*object).*axis.low;
        unit.high = (*object).*axis.high;
      }
      // Before the first unit whose edge is strictly greater: equal edges keep page order.
      auto at = std::find_if(units.begin(), units.end(),
                             [&](const Unit& u) { return u.low > unit.low; });
      // Inserting in place keeps the list sorted throughout, so units[0] and units[n - 1] are the
      // ones with the lowest and highest low edge.
      units.insert(at, unit);
    }
    const int n = static_cast<int>(units.size());
    // Sums the extents strictly between the two outer units, and gives 0 when there are only two.
    auto innerExtent = [&] {
      int sum = 0;
      for (int i = 1; i < n - 1; ++i) sum += units[i].high - units[i].low;
      return sum;
    };
    // Two units have a single gap and nothing between them to move, so at least three are needed
    // here.
    if (!relative && n >= 3) {
      const int free = units[n - 1].low - units[0].high - innerExtent();
      // For units 0..10, 20..30 and 47..57, free is 47 - 10 - 10 = 27, gap is 13 and remainder 1.
      // The middle unit goes to 10 + 13 + 1 = 24, leaving gaps of 14 and 13. Overlapping units can
      // make free negative, which gives an even overlap instead.
      const int gap = free / (n - 1);
      int remainder = free - gap * (n - 1);
      int cursor = units[0].high;
      for (int i = 1; i < n - 1; ++i) {
        int low = cursor + gap;
        // Leftover units of length go one each to the leading gaps, so that these gaps differ by
        // at most one. A negative remainder isn't handed out and ends up in the last gap.
        if (remainder > 0) {
          ++low;
          --remainder;
        }
        PlaceUnit(ops, units[i], axis, low);
        cursor = units[i].high;
      }
    } else if (relative && n >= 2) {
      Unit& first = units[0];
      Unit& last = units[n - 1];
      PlaceUnit(ops, first, axis, 0);
      if (last.group) {
        MoveGroupHighTo(ops, last.group, axis, pageExtent);
        // Low is computed before high is overwritten, since it depends on the old extent.
        last.low = pageExtent - (last.high - last.low);
        last.high = pageExtent;
      } else {
        PlaceUnit(ops, last, axis, pageExtent - (last.high - last.low));
      }
      // Must follow both outer placements, because it reads their new edges. With a page of 101
      // and three units 10 wide, the gap is (91 - 10 - 10) / 2 = 35; the middle unit lands at
      // 45..55 and the odd unit of length stays in the last gap, 36.
      const int gap = (last.low - first.high - innerExtent()) / (n - 1);
      int cursor = first.high;
      for (int i = 1; i < n - 1; ++i) {
        PlaceUnit(ops, units[i], axis, cursor + gap);
        cursor = units[i].high;
      }
    } else if (relative && n == 1) {
      // A lone unit has no gaps to even out, so it is centred on the page.
      PlaceUnit(ops, units[0], axis, (pageExtent - (units[0].high - units[0].low)) / 2);
    }
  });
}

// Names from the most recent selection back to the first one (or the other way).
std::vector<std::string> StackingNames(const CKivraMenuPage& page, bool firstToLast) {
  // Works on a copy, so the order of the list being walked doesn't depend on later changes to the
  // selection.
  std::vector<std::string> names = page.Selected;
  if (!firstToLast) std::reverse(names.begin(), names.end());
  return names;
}

// Returns the first match, or -1 if no object bears the name. Callers look each name up afresh
// because every restacking step shifts positions.
int IndexOf(const CKivraMenuPage& page, const std::string& name) {
  for (size_t i = 0; i < page.Objects.size(); ++i)
    if (page.Objects[i]->Name == name) return static_cast<int>(i);
  return -1;
}

}  // namespace

void CDesignDoc::AlignObjectsLeft() { Align(*this, kHorizontal, kAlignLow, "left align objects"); }
void CDesignDoc::AlignObjectsRight() {
  Align(*this, kHorizontal, kAlignHigh, "right align objects");
}
void CDesignDoc::AlignObjectsTop() { Align(*this, kVertical, kAlignLow, "top align objects"); }
void CDesignDoc::AlignObjectsBottom() {
  Align(*this, kVertical, kAlignHigh, "bottom align objects");
}
void CDesignDoc::CenterObjectsHorizontally() {
  CenterOnReference(*this, kHorizontal, "horizontal center objects");
}
void CDesignDoc::CenterObjectsVertically() {
  CenterOnReference(*this, kVertical, "vertical center objects");
}
void CDesignDoc::CenterObjectsHorizontallyOnPage() {
  CenterOnPage(*this, kHorizontal, "horizontal center object(s) on page");
}
void CDesignDoc::CenterObjectsVerticallyOnPage() {
  CenterOnPage(*this, kVertical, "vertical center object(s) on page");
}
void CDesignDoc::SpaceObjectsHorizontally() {
  Space(*this, kHorizontal, "space objects horizontally");
}
void CDesignDoc::SpaceObjectsVertically() { Space(*this, kVertical, "space objects vertically"); }

// Height comes first in the parameter list. Left and Top stay fixed while Right and Bottom move;
// group membership plays no part, so members are resized one by one.
void CDesignDoc::MatchObjectSizes(bool height, bool width) {
  CKivraBaseObject* primary = GetPrimarySelectedObject(-1);
  if (!GetCurrentPage() || !primary) return;
  const bool relative = m_bRelativeToPage != 0;
  const int refWidth = relative ? m_projectInfo.Width : primary->Right - primary->Left;
  const int refHeight = relative ? m_projectInfo.Height : primary->Bottom - primary->Top;
  Arrange(*this, "resize object(s)", [&](CKivraMenuPage& p) {
    for (auto& object : p.Objects) {
      // The primary supplies the size and needs no change, unless the page is the reference, in
      // which case it is resized too.
      if (!IsMovable(p, *object) || (!relative && object.get() == primary)) continue;
      auto* label = dynamic_cast<CKivraTextObject*>(object.get());
      if (width && object->Right - object->Left != refWidth) {
        object->Right = object->Left + refWidth;
        // The font is refitted only after the new edge is stored and only if the width really
        // changed, so a label that already matches keeps its font.
        if (label && object->Type == DOT_LABEL) label->FitFontToWidth(1);
      }
      if (height && object->Bottom - object->Top != refHeight) {
        object->Bottom = object->Top + refHeight;
        if (label && object->Type == DOT_LABEL) label->FitFontToHeight(1);
      }
      // Applies to every image object that gets this far, even if its size already matched.
      if (auto* image = dynamic_cast<CKivraImageObject*>(object.get())) image->FreeImage();
    }
  });
}

void CDesignDoc::BringObjectsToFront() {
  Arrange(*this, "bring object(s) to front", [&](CKivraMenuPage& p) {
    // Later entries of the object list lie in front. Going through the selection backwards puts
    // its first name at the very end: with A then B selected, B is appended, then A, so A lies
    // above B.
    for (const std::string& name : StackingNames(p, false)) {
      const int i = IndexOf(p, name);
      if (i < 0) continue;
      // Ownership is taken out before the slot is erased; erasing first would destroy the object.
      auto object = std::move(p.Objects[i]);
      p.Objects.erase(p.Objects.begin() + i);
      p.Objects.push_back(std::move(object));
    }
    RestackObjectWindows();
    Frame().RefreshObjectBrowser();
  });
}

void CDesignDoc::SendObjectsToBack() {
  Arrange(*this, "send object(s) to back", [&](CKivraMenuPage& p) {
    // The opposite direction to BringObjectsToFront, because each insertion goes before the
    // previous one. With A then B selected the list starts B, A, so A again lies above B.
    for (const std::string& name : StackingNames(p, true)) {
      const int i = IndexOf(p, name);
      if (i < 0) continue;
      auto object = std::move(p.Objects[i]);
      p.Objects.erase(p.Objects.begin() + i);
      p.Objects.insert(p.Objects.begin(), std::move(object));
    }
    RestackObjectWindows();
  });
}

void CDesignDoc::BringObjectsForward() {
  Arrange(*this, "bring object(s) forward", [&](CKivraMenuPage& p) {
    for (const std::string& name : StackingNames(p, false)) {
      const int i = IndexOf(p, name);
      // The last object has nothing in front of it to swap with; names without an object are
      // skipped as well.
      if (i < 0 || i + 1 >= static_cast<int>(p.Objects.size())) continue;
      std::swap(p.Objects[i], p.Objects[i + 1]);
    }
    RestackObjectWindows();
  });
}

void CDesignDoc::SendObjectsBackward() {
  Arrange(*this, "send object(s) backward", [&](CKivraMenuPage& p) {
    for (const std::string& name : StackingNames(p, false)) {
      const int i = IndexOf(p, name);
      // Covers both a name that wasn't found (-1) and an object already at the back (0).
      if (i <= 0) continue;
      std::swap(p.Objects[i], p.Objects[i - 1]);
    }
    RestackObjectWindows();
  });
}

void CDesignDoc::RestackObjectWindows() {
  // Design-time child windows are painted into the design view on this platform, so the
  // page's object order is already the drawing order; nothing to raise.
}

void CDesignDoc::LockSelectedObjects(bool all) {
  Arrange(*this, "lock object(s)", [&](CKivraMenuPage& p) {
    for (auto& object : p.Objects) {
      if (!all && !p.IsObjectSelected(object.get())) continue;
      object->Locked = 1;
      // Locking also drops the object from the selection. The loop walks the page's objects rather
      // than the selection, so changing the selection here doesn't disturb it.
      DeselectObject(object.get(), -1);
    }
  });
}

// Tests the selection directly rather than through IsMovable, which would reject the very objects
// to be unlocked. Since locking deselects, they must be selected again first unless all is set.
void CDesignDoc::UnlockSelectedObjects(bool all) {
  Arrange(*this, "unlock object(s)", [&](CKivraMenuPage& p) {
    for (auto& object : p.Objects)
      if (all || p.IsObjectSelected(object.get())) object->Locked = 0;
  });
}

void CDesignDoc::PinSelectedObjects(bool all) {
  Arrange(*this, "pin object(s)", [&](CKivraMenuPage& p) {
    for (auto& object : p.Objects) {
      // With all set, every object ends up pinned. Otherwise each selected object is toggled on
      // its own, so a mixed selection with Pin 0 and 1 becomes 1 and 0.
      if (all) object->Pin = 1;
      else if (p.IsObjectSelected(object.get())) object->Pin = object->Pin == 0 ? 1 : 0;
    }
  });
}

void CDesignDoc::UnpinSelectedObjects(bool all) {
  Arrange(*this, "unpin object(s)", [&](CKivraMenuPage& p) {
    for (auto& object : p.Objects)
      if (all || p.IsObjectSelected(object.get())) object->Pin = 0;
  });
}

void CDesignDoc::SetKeepAspectRatio(bool on) {
  Arrange(*this, on ? "keep aspect ratio of object(s)" : "free aspect ratio of object(s)",
          [&](CKivraMenuPage& p) {
            for (auto& object : p.Objects) {
              // Labels are left out altogether: neither their flag nor their ratios change.
              if (object->Type == DOT_LABEL || !p.IsObjectSelected(object.get())) continue;
              object->MaintainAspectRatio = on ? 1 : 0;
              // Held as double so that the divisions below aren't integer ones. A box 200 wide and
              // 100 high gives HeightRatio 0.5 and WidthRatio 2.
              const double w = object->Right - object->Left;
              const double h = object->Bottom - object->Top;
              // A zero extent has no ratio: it stays unset rather than infinite.
              if (on && w > 0 && h > 0) {
                object->HeightRatio = static_cast<float>(h / w);
                object->WidthRatio = static_cast<float>(w / h);
              } else {
                // -1 marks a ratio as unset. It is stored when the option is turned off, and also
                // for a zero or negative extent, although MaintainAspectRatio is then still 1.
                object->HeightRatio = -1.0f;
                object->WidthRatio = -1.0f;
              }
            }
          });
}

void CDesignDoc::HideSelectedObjects() {
  Arrange(*this, "hide object(s)", [&](CKivraMenuPage& p) {
    for (auto& object : p.Objects)
      if (p.IsObjectSelected(object.get())) object->VisibleAtDesignTime = 0;
    // Must wait until the loop is done, since the loop asks the selection which objects to hide.
    // Clearing it keeps hidden objects from staying selected.
    p.ClearSelection(0);
  });
}

// ---- Selection forwarders ----

void CDesignDoc::SelectObjectByName(const std::string& name, int pageIndex) {
  if (CKivraMenuPage* page = GetPage(pageIndex)) page->SelectObjectByName(name, 0);
}
// As with the other selection changes here, an index without a page makes this a silent no-op.
void CDesignDoc::SelectObject(const CKivraBaseObject* object, int pageIndex) {
  if (CKivraMenuPage* page = GetPage(pageIndex)) page->SelectObject(object, 0);
}
void CDesignDoc::DeselectObjectByName(const std::string& name, int pageIndex) {
  if (CKivraMenuPage* page = GetPage(pageIndex)) page->DeselectObjectByName(name, 0);
}
void CDesignDoc::DeselectObject(const CKivraBaseObject* object, int pageIndex) {
  if (CKivraMenuPage* page = GetPage(pageIndex)) page->DeselectObject(object, 0);
}
void CDesignDoc::SetPrimarySelection(const std::string& name, int pageIndex) {
  if (CKivraMenuPage* page = GetPage(pageIndex)) page->SetPrimarySelection(name, 0);
}
// An empty string is also the answer when there is no page, so callers can't tell that case from
// an empty name.
std::string CDesignDoc::GetPrimarySelectedName(int pageIndex) {
  CKivraMenuPage* page = GetPage(pageIndex);
  return page ? page->GetPrimarySelectedName() : std::string();
}
// Null when there is no page, so callers must test the result before reading edges from it, as the
// align, centre and size commands do.
CKivraBaseObject* CDesignDoc::GetPrimarySelectedObject(int pageIndex) const {
  CKivraMenuPage* page = GetPage(pageIndex);
  return page ? page->GetPrimarySelectedObject() : nullptr;
}
bool CDesignDoc::IsObjectNameSelected(const std::string& name, int pageIndex) const {
  CKivraMenuPage* page = GetPage(pageIndex);
  return page && page->IsNameSelected(name);
}
// No page counts as not selected.
bool CDesignDoc::IsObjectSelected(const CKivraBaseObject* object, int pageIndex) const {
  CKivraMenuPage* page = GetPage(pageIndex);
  return page && page->IsObjectSelected(object);
}
void CDesignDoc::ClearSelection(int pageIndex) {
  if (CKivraMenuPage* page = GetPage(pageIndex)) page->ClearSelection(0);
}
