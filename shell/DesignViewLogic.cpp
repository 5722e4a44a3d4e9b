/*
 * Works out the geometry and rules behind the design surface from the document alone, without a
 * window. Objects are stored in page coordinates; hit testing, trackers and the rubber band shift
 * them by the document's page origin first, while nudging, snapping and snapshots stay in page
 * coordinates. Page objects run from back to front, so searches for the front object walk the list
 * backwards. For repainting, a snapshot is taken before an action and compared with the page
 * afterwards. Functions that need a current page return an empty or neutral result when there is
 * none.
 */
#include "shell/DesignViewLogic.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "document/DesignDoc.h"
#include "document/ObjectGroupOps.h"

namespace designview {

namespace {

// Projects the point onto the segment and clamps the result to its ends. For the segment
// (0,0)-(10,0), point (5,3) gives t = 0.5 and distance 3, while (14,3) is clamped to t = 1 and
// gives 5.
double PointSegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  const double len2 = dx * dx + dy * dy;
  // A segment no longer than one unit counts as a point, which also keeps the division below away
  // from zero.
  if (len2 <= 1.0) return std::hypot(px - ax, py - ay);
  const double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / len2, 0.0, 1.0);
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// Depends on the document's stored page origin, so that must be current before hit tests or band
// selection.
STrackerRect ViewRect(const CDesignDoc& doc, const CKivraBaseObject& o) {
  return RectOfObject(o).Offset(doc.m_pageOriginX, doc.m_pageOriginY);
}

// Pinned objects still pass: they can be selected, though NudgeSelection skips them.
bool Clickable(const CKivraBaseObject& o) { return !o.Locked && o.VisibleAtDesignTime; }

}  // namespace

wxPoint ComputePageOrigin(wxSize client, int32_t width, int32_t height, bool menuBar,
                          int32_t stripHeight) {
  // Centres the page but never closer than 10 to the left edge: a client width of 1000 and a page
  // of 800 give 90, a width of 600 gives 10.
  const int x = std::max(10, (client.x - width - 20) / 2);
  // With a menu bar the minimum grows by the strip height, so the strip fits above the page even
  // when the client is short.
  const int y = std::max(menuBar ? stripHeight + 10 : 10, (client.y - height - 20) / 2);
  return {x, y};
}

wxSize ScrollExtent(const CDesignDoc& doc, int32_t stripHeight) {
  int width = doc.m_projectInfo.Width + 20;
  int height = doc.m_projectInfo.Height + 20;
  if (doc.m_projectInfo.MenuBar.Enabled) height += stripHeight;
  if (const CKivraMenuPage* page = doc.GetCurrentPage()) {
    for (const auto& o : page->Objects) {
      width = std::max(width, int(o->Right) + 7 + doc.m_pageOriginX);
      height = std::max(height, int(o->Bottom) + 7 + doc.m_pageOriginY);
    }
  }
  return {width, height};
}

// A point inside the rectangle gets its distance to the nearest edge, not 0, so a caller that
// wants 0 for inside must test Contains first.
double DistanceToOutline(wxPoint p, const STrackerRect& r) {
  const double x = p.x, y = p.y;
  return std::min({PointSegmentDistance(x, y, r.left, r.top, r.right, r.top),
                   PointSegmentDistance(x, y, r.right, r.top, r.right, r.bottom),
                   PointSegmentDistance(x, y, r.right, r.bottom, r.left, r.bottom),
                   PointSegmentDistance(x, y, r.left, r.bottom, r.left, r.top)});
}

void SetupTracker(CObjectTracker& tracker, const CDesignDoc& doc, const CKivraBaseObject& object,
                  int selectedCount) {
  tracker.m_rect = tracker.m_startRect = ViewRect(doc, object);
  // A locked object gets only its rectangles; ratios, colour and style stay as the tracker had
  // them.
  if (object.Locked) return;
  tracker.m_widthRatio = object.WidthRatio;
  tracker.m_heightRatio = object.HeightRatio;
  const CAppPreferences& p = doc.m_preferences;
  const bool grouped = object.Group != 0;
  tracker.SetColor(object.Pin ? p.LockedObjectBorderColor
                              : grouped ? p.SelectedGroupedObjectBorderColor
                                        : p.SelectedObjectBorderColor);
  tracker.m_nHandleSize = 6;
  tracker.m_sizeMin = wxSize(5, 5);
  const bool primary = doc.GetPrimarySelectedObject(-1) == &object;
  using T = CColorRectTracker;
  // A lone free object gets outside handles even when it is not primary. In a multiple selection
  // or a group only the primary gets them, and a pinned primary keeps a solid frame with handle
  // size 0.
  if (!object.Pin && !grouped && selectedCount <= 1) {
    tracker.m_nStyle = (primary ? T::kSolidLine : T::kDottedLine) | T::kResizeOutside;
  } else if (primary) {
    if (object.Pin) {
      tracker.m_nStyle = T::kSolidLine;
      tracker.m_nHandleSize = 0;
    } else {
      tracker.m_nStyle = T::kSolidLine | T::kResizeOutside;
    }
  } else {
    tracker.m_nStyle = T::kDottedLine;
  }
}

CKivraBaseObject* HitTestObject(const CDesignDoc& doc, wxPoint q, int selectedCount) {
  const CKivraMenuPage* page = doc.GetCurrentPage();
  if (!page) return nullptr;
  const auto& objects = page->Objects;
  auto contains = [&](const CKivraBaseObject& o) { return ViewRect(doc, o).Contains(q); };
  int candidate = -1;
  const CKivraBaseObject* primary = page->GetPrimarySelectedObject();
  // The primary is tested through its tracker, not its rectangle, so a press on a handle outside
  // the object still finds it.
  if (primary && !primary->Locked && !primary->Pin && primary->VisibleAtDesignTime) {
    CObjectTracker tracker;
    SetupTracker(tracker, doc, *primary, selectedCount);
    if (tracker.HitTest(q) != CColorRectTracker::kHitNothing)
      for (size_t i = 0; i < objects.size(); ++i)
        if (objects[i].get() == primary) candidate = int(i);
  }
  if (candidate < 0) {
    for (int i = int(objects.size()) - 1; i >= 0; --i) {
      const CKivraBaseObject& o = *objects[size_t(i)];
      if (page->IsObjectSelected(&o) && Clickable(o) && contains(o)) {
        candidate = i;
        break;
      }
    }
  }
  if (candidate >= 0) {
    // Matters when the primary was the candidate: a selected object in front of it that contains
    // the point wins. With the primary at index 1 and matches at 3 and 4, index 3 is returned.
    for (size_t i = size_t(candidate) + 1; i < objects.size(); ++i) {
      const CKivraBaseObject& o = *objects[i];
      if (contains(o) && Clickable(o) && page->IsObjectSelected(&o)) return objects[i].get();
    }
    return objects[size_t(candidate)].get();
  }
  for (auto it = objects.rbegin(); it != objects.rend(); ++it)
    if (Clickable(**it) && contains(**it)) return it->get();
  return nullptr;
}

void SelectObjectsInRect(CDesignDoc& doc, const STrackerRect& band, wxPoint release, bool toggle,
                         int& selectedCount, int& selectedUnlockedCount) {
  CKivraMenuPage* page = doc.GetCurrentPage();
  if (!page) return;
  const bool partial = doc.m_preferences.AllowPartialObjectSelection != 0;
  const CKivraBaseObject* best = nullptr;
  double bestDistance = std::numeric_limits<double>::max();
  for (const auto& holder : page->Objects) {
    CKivraBaseObject& o = *holder;
    if (!Clickable(o)) continue;
    const STrackerRect r = ViewRect(doc, o);
    // Full containment accepts shared edges and needs a normalised band; with left and right
    // swapped it would match nothing.
    const bool inside = partial ? r.Intersects(band)
                                : band.left <= r.left && band.top <= r.top &&
                                      r.right <= band.right && r.bottom <= band.bottom;
    if (!inside) continue;
    if (toggle && page->IsObjectSelected(&o)) {
      doc.DeselectObjectByName(o.Name, -1);
      if (o.Group) doc.GroupOps().DeselectObjectGroup(o.Group);
      continue;
    }
    doc.SelectObject(&o, -1);
    if (o.Group) doc.GroupOps().SelectObjectGroup(o.Group);
    ++selectedCount;
    ++selectedUnlockedCount;
    const double d = r.Contains(release) ? 0.0 : DistanceToOutline(release, r);
    // Objects containing the release point have distance 0 and replace each other, so the
    // frontmost becomes primary. Otherwise the nearest outline wins, and on a tie the one further
    // back stays.
    if (d == 0.0 || !best || d < bestDistance) {
      best = &o;
      bestDistance = d;
    }
  }
  if (best) doc.SetPrimarySelection(best->Name, -1);
}

int32_t GetNudgeSnapOffset(const CDesignDoc& doc, const STrackerRect& rect, bool horizontal,
                           int step) {
  const CKivraMenuPage* page = doc.GetCurrentPage();
  const int32_t nearEdge = horizontal ? rect.left : rect.top;
  const int32_t farEdge = horizontal ? rect.right : rect.bottom;
  if (page) {
    int32_t d1 = 0, d2 = 0;
    bool second = false;
    const CQXGuidelineManager* project = &doc.m_projectInfo.Guidelines;
    const int32_t g1 = FindNearestGuidelineOfTwo(&page->Guidelines, project, nearEdge,
                                                 horizontal, false, step, d1, second);
    const int32_t g2 = FindNearestGuidelineOfTwo(&page->Guidelines, project, farEdge,
                                                 horizontal, false, step, d2, second);
    constexpr int32_t kNone = CQXGuidelineManager::kNone;
    // The edge with the smaller distance decides, and a tie with a guideline found goes to the
    // near edge. The far edge lands one past its line: guideline 100 and far edge 97 give 4.
    if (d1 > d2) {
      if (g2 != kNone) return g2 + 1 - farEdge;
    } else if (d1 < d2 || g2 != kNone) {
      if (g1 != kNone) return g1 - nearEdge;
    }
  }
  if (doc.m_preferences.SnapToPage) {
    const int32_t size = horizontal ? doc.m_projectInfo.Width : doc.m_projectInfo.Height;
    const int32_t a = std::abs(nearEdge), b = std::abs(farEdge - size);
    // With width 800, step 5 and edges 700 and 796, b is 4 and the offset is 4. An edge already on
    // the border gives 0, which the caller takes as no snap.
    if (b < a && b <= step) return size - farEdge;
    if (a <= b && a <= step) return -nearEdge;
  }
  return 0;
}

bool NudgeSelection(CDesignDoc& doc, int direction, int step, bool& stepOpen) {
  CKivraMenuPage* page = doc.GetCurrentPage();
  if (!page) return false;
  // The undo step is recorded before any coordinate changes, and even if every selected object
  // turns out to be pinned. The caller clears stepOpen to begin a new run.
  if (!stepOpen) {
    doc.CreateCheckpoint(0, "move object(s)", false, CheckpointData(doc.GetCurrentPageIndex()),
                         true);
    stepOpen = true;
  }
  const bool horizontal = direction == 1 || direction == 3;
  const int sign = (direction == 1 || direction == 2) ? 1 : -1;
  bool moved = false;
  for (auto it = page->Objects.rbegin(); it != page->Objects.rend(); ++it) {
    CKivraBaseObject& o = **it;
    if (!page->IsObjectSelected(&o) || o.Locked || o.Pin) continue;
    int32_t delta = sign * step;
    if (step > 1) {
      const int32_t snap = GetNudgeSnapOffset(doc, RectOfObject(o), horizontal, step);
      // A snap counts only in the direction of travel: moving right by 10, an offset of 4 moves
      // the object 4, but -3 is ignored and it moves 10. Steps of 1 never snap. Each object snaps
      // by itself, so spacing within the selection can change.
      if ((snap < 0 && sign < 0) || (snap > 0 && sign > 0)) delta = snap;
    }
    if (horizontal) o.Left += delta, o.Right += delta;
    else o.Top += delta, o.Bottom += delta;
    moved = true;
  }
  return moved;
}

std::vector<SObjectSnapshot> SnapshotObjects(const CDesignDoc& doc) {
  std::vector<SObjectSnapshot> out;
  const CKivraMenuPage* page = doc.GetCurrentPage();
  if (!page) return out;
  const CKivraBaseObject* primary = page->GetPrimarySelectedObject();
  out.reserve(page->Objects.size());
  for (const auto& o : page->Objects)
    out.push_back({o.get(), RectOfObject(*o), page->IsNameSelected(o->Name), o.get() == primary});
  return out;
}

// Objects are matched by address and the stored pointers are only compared, never followed, so
// entries for deleted objects can remain in the snapshot. An empty snapshot makes every object
// count as new.
std::vector<STrackerRect> ChangedRects(const CDesignDoc& doc,
                                       const std::vector<SObjectSnapshot>& before, bool force,
                                       bool scrolled) {
  std::vector<STrackerRect> out;
  const CKivraMenuPage* page = doc.GetCurrentPage();
  if (!page) return out;
  if (page->Selected.size() > 1 && scrolled) force = true;
  const CKivraBaseObject* primary = page->GetPrimarySelectedObject();
  std::vector<bool> seen(before.size(), false);
  for (const auto& holder : page->Objects) {
    const CKivraBaseObject* o = holder.get();
    const STrackerRect now = RectOfObject(*o);
    const auto it = std::find_if(before.begin(), before.end(),
                                 [o](const SObjectSnapshot& s) { return s.object == o; });
    if (it == before.end()) {
      out.push_back(now);
      continue;
    }
    seen[size_t(it - before.begin())] = true;
    const bool selected = page->IsNameSelected(o->Name);
    bool repaint = false;
    if (!(now == it->rect)) repaint = true;
    else if (selected && (force || !it->selected)) repaint = true;
    else if (!selected && it->selected) repaint = true;
    else repaint = (o == primary) != it->primary;
    if (repaint) {
      // A move from 10-50 to 20-60 reports both rectangles, so the old place is cleared too; a
      // pure selection change reports one.
      out.push_back(it->rect);
      if (!(now == it->rect)) out.push_back(now);
    }
  }
  // Objects that went away leave their old area to repaint.
  for (size_t i = 0; i < before.size(); ++i)
    if (!seen[i]) out.push_back(before[i].rect);
  return out;
}

}  // namespace designview
