#include <gtest/gtest.h>

#include "document/QXGuidelineManager.h"
#include "objects/KivraBaseObject.h"
#include "shell/ObjectTracker.h"

namespace {

using T = CColorRectTracker;

// A tracker over one object on a 400 x 300 page at origin (50, 40), not scrolled, without any
// snapping until a test turns some on.
struct TrackerSetup {
  TrackerSetup() {
    object.Left = 100, object.Top = 100, object.Right = 300, object.Bottom = 200;
    tracker.m_pObject = &object;
    tracker.m_ctx.origin = {50, 40};
    tracker.m_ctx.pageWidth = 400;
    tracker.m_ctx.pageHeight = 300;
    tracker.m_ctx.pageGuides = &pageGuides;
    tracker.m_ctx.projectGuides = &projectGuides;
    tracker.m_ctx.guideThreshold = 3;
    tracker.m_ctx.pageThreshold = 3;
    tracker.m_nStyle = T::kSolidLine | T::kResizeOutside;
    tracker.m_rect = tracker.m_startRect = Client(object.Left, object.Top, object.Right, object.Bottom);
  }
  // Client coordinates of a page rectangle.
  STrackerRect Client(int l, int t, int r, int b) const { return STrackerRect{l, t, r, b}.Offset(50, 40); }
  STrackerRect PageRect() const { return tracker.m_rect.Offset(-50, -40); }
  // A drag of a handle by (dx, dy) from the handle's own point.
  void Drag(int handle, int dx, int dy) {
    const wxPoint start = Point(handle);
    tracker.BeginTrack(handle, start, false);
    tracker.TrackTo(start + wxPoint(dx, dy));
  }
  wxPoint Point(int handle) const {
    bool sx, sy;
    return CObjectTracker::GetHandlePoint(handle, tracker.m_rect, sx, sy);
  }

  CKivraBaseObject object;
  CQXGuidelineManager pageGuides, projectGuides;
  CObjectTracker tracker;
};

TEST(ObjectTrackerHandles, HandlesSitOutsideTheFrameAndSideHandlesNeedRoom) {
  CColorRectTracker t;
  t.m_nStyle = T::kSolidLine | T::kResizeOutside;
  t.m_rect = {100, 100, 200, 150};
  EXPECT_EQ(t.GetHandleMask(), 0xFFu);
  EXPECT_EQ(t.GetHandleRect(0), (STrackerRect{94, 94, 100, 100}));
  EXPECT_EQ(t.GetHandleRect(2), (STrackerRect{200, 150, 206, 156}));
  EXPECT_EQ(t.HitTest({96, 96}), 0);
  EXPECT_EQ(t.HitTest({150, 152}), 6);
  EXPECT_EQ(t.HitTest({150, 120}), T::kHitMiddle);
  EXPECT_EQ(t.HitTest({150, 170}), T::kHitNothing);
  // 20 wide: no room for top and bottom handles.
  t.m_rect = {100, 100, 120, 150};
  EXPECT_EQ(t.GetHandleMask(), 0x0Fu | 0xA0u);
  // Without resize styles only the frame counts.
  t.m_nStyle = T::kDottedLine;
  EXPECT_EQ(t.HitTest({96, 96}), T::kHitNothing);
}

TEST(ObjectTrackerSnap, MovesSnapToGuidelinesWithTheRightEdgeOnItsLastPixel) {
  struct Case {
    const char* what;
    std::vector<int> guides;
    int left;  // page left of the dragged 200-wide object
    int expectLeft;
  } cases[] = {
      {"right edge within range", {303}, 101, 104},          // right 301 -> 304 = 303 + 1
      {"left 3, right 2 away: right wins", {97, 302}, 100, 103},
      {"both 2 away: left wins", {98, 302}, 100, 98},
      {"out of range", {320}, 100, 100},
  };
  for (const Case& c : cases) {
    TrackerSetup s;
    for (int g : c.guides) s.pageGuides.Add(g, true, 0);
    s.tracker.m_ctx.guidelinesVisible = true;
    const STrackerRect r = s.Client(c.left, 100, c.left + 200, 200);
    EXPECT_EQ(s.tracker.SnapMovePosition(r).x - 50, c.expectLeft) << c.what;
  }
}

TEST(ObjectTrackerSnap, PageEdgesAndShiftAlone) {
  TrackerSetup s;
  s.tracker.m_ctx.snapToPage = true;
  // 200 wide on a 400 page: left 2 from 0 and right 2 from 400 -> the left edge goes to 0.
  s.tracker.m_ctx.pageWidth = 204;
  EXPECT_EQ(s.tracker.SnapMovePosition(s.Client(2, 100, 202, 200)).x - 50, 0);
  s.tracker.m_ctx.pageWidth = 400;
  EXPECT_EQ(s.tracker.SnapMovePosition(s.Client(198, 100, 398, 200)).x - 50, 200);
  EXPECT_EQ(s.tracker.SnapMovePosition(s.Client(100, 2, 300, 102)).y - 40, 0);
  // Shift alone turns every kind of snapping off; Shift+Ctrl keeps it.
  s.tracker.m_ctx.shift = true;
  EXPECT_EQ(s.tracker.SnapMovePosition(s.Client(2, 100, 202, 200)).x - 50, 2);
  s.tracker.m_ctx.ctrl = true;
  EXPECT_EQ(s.tracker.SnapMovePosition(s.Client(2, 100, 202, 200)).x - 50, 0);
}

TEST(ObjectTrackerSnap, GridAlignmentTable) {
  // An object at (52, 33)-(57, 38) on a 10-pixel grid; the result is its new left and top.
  struct Case {
    int align;
    int left, top;
  } cases[] = {
      {0, 50, 30},  // nearest
      {1, 52, 30},  // top: before(top)
      {2, 55, 30},  // right edge to after(57) = 60
      {3, 56, 33},  // right edge to after(57) + 1 = 61
      {4, 56, 36},  // bottom edge to after(38) + 1 = 41
      {5, 52, 36},
      {6, 50, 36},
      {7, 50, 33},
  };
  for (const Case& c : cases) {
    TrackerSetup s;
    s.tracker.m_ctx.gridSnap = true;
    s.tracker.m_ctx.snapAlign = c.align;
    const wxPoint p = s.tracker.SnapMovePosition(s.Client(52, 33, 57, 38));
    EXPECT_EQ(p - wxPoint(50, 40), wxPoint(c.left, c.top)) << "align " << c.align;
  }
  EXPECT_EQ(CObjectTracker::GridNearest(56, 10), 60);
  EXPECT_EQ(CObjectTracker::GridNearest(55, 10), 50);
}

TEST(ObjectTrackerSnap, HandlePointsSnapWithThePlusOneOfRightAndBottomHandles) {
  TrackerSetup s;
  s.pageGuides.Add(250, true, 0);
  s.pageGuides.Add(180, false, 0);
  s.tracker.m_ctx.guidelinesVisible = true;
  const wxPoint origin(50, 40);
  EXPECT_EQ(s.tracker.SnapPoint(wxPoint(252, 182) + origin, true, true, 2) - origin, wxPoint(251, 181));
  EXPECT_EQ(s.tracker.SnapPoint(wxPoint(252, 182) + origin, true, true, 0) - origin, wxPoint(250, 180));
  // Only the asked axes.
  EXPECT_EQ(s.tracker.SnapPoint(wxPoint(252, 182) + origin, false, true, 6) - origin, wxPoint(252, 181));
  // The grid's plus one on top of its own for the right-side handles.
  s.pageGuides.Clear();
  s.tracker.m_ctx.gridSnap = true;
  s.tracker.m_ctx.snapAlign = 0;
  EXPECT_EQ(s.tracker.SnapPoint(wxPoint(57, 33) + origin, true, true, 2) - origin, wxPoint(61, 31));
}

TEST(ObjectTrackerDrag, ResizeWithShiftCtrlKeepsTheAspectRatio) {
  TrackerSetup s;
  s.tracker.m_ctx.shift = s.tracker.m_ctx.ctrl = true;
  s.Drag(2, 40, 5);
  EXPECT_EQ(s.PageRect(), (STrackerRect{100, 100, 340, 220}));
  EXPECT_EQ(s.tracker.EndTrack(false), true);
}

TEST(ObjectTrackerDrag, MoveLocksToTheAxisOfTheFirstChangeWithShiftCtrl) {
  TrackerSetup s;
  s.tracker.m_ctx.shift = s.tracker.m_ctx.ctrl = true;
  const wxPoint start = s.Point(8) + wxPoint(10, 10);
  s.tracker.BeginTrack(8, start, false);
  s.tracker.TrackTo(start + wxPoint(6, 0));
  s.tracker.TrackTo(start + wxPoint(20, 30));
  EXPECT_EQ(s.tracker.m_axisLock, 1);
  EXPECT_EQ(s.PageRect(), (STrackerRect{120, 100, 320, 200}));
  // Without the view's permission (an arrow key is being handled) nothing is locked.
  TrackerSetup t;
  t.tracker.m_ctx.shift = t.tracker.m_ctx.ctrl = true;
  t.tracker.m_ctx.axisLockAllowed = false;
  t.Drag(8, 20, 30);
  EXPECT_EQ(t.PageRect(), (STrackerRect{120, 130, 320, 230}));
}

TEST(ObjectTrackerDrag, LockedAndPinnedObjectsKeepTheirRectangle) {
  for (const bool pin : {false, true}) {
    TrackerSetup s;
    (pin ? s.object.Pin : s.object.Locked) = 1;
    s.Drag(8, 30, 30);
    EXPECT_EQ(s.PageRect(), (STrackerRect{100, 100, 300, 200}));
    s.Drag(2, 30, 30);
    EXPECT_FALSE(s.tracker.EndTrack(false)) << (pin ? "pinned" : "locked");
  }
}

TEST(ObjectTrackerDrag, MinimumSizeAndClampAtTheScrollableArea) {
  TrackerSetup s;
  s.Drag(2, -400, -400);
  EXPECT_EQ(s.PageRect(), (STrackerRect{100, 100, 105, 105}));
  s.tracker.EndTrack(true);
  EXPECT_EQ(s.PageRect(), (STrackerRect{100, 100, 300, 200}));
  // Not past the left or top end of the view's scrollable area.
  s.Drag(8, -1000, -1000);
  EXPECT_EQ(s.tracker.m_rect, (STrackerRect{0, 0, 200, 100}));
}

TEST(ObjectTrackerDrag, OtherSelectedObjectsFollowAMoveAndTheHookSeesEveryChange) {
  TrackerSetup s;
  CKivraMenuPage::ObjectList list;
  auto other = std::make_unique<CKivraBaseObject>();
  other->Name = "Other";
  auto pinned = std::make_unique<CKivraBaseObject>();
  pinned->Name = "Pinned";
  pinned->Pin = 1;
  CKivraBaseObject* o = other.get();
  CKivraBaseObject* p = pinned.get();
  list.push_back(std::move(other));
  list.push_back(std::move(pinned));
  s.tracker.m_pObjects = &list;
  s.tracker.m_isSelected = [](const CKivraBaseObject*) { return true; };
  std::vector<STrackerRect> seen;
  s.tracker.m_onChanged = [&](const CObjectTracker& t) { seen.push_back(t.m_rect.Offset(-50, -40)); };
  s.Drag(8, 7, -3);
  s.tracker.TrackTo(s.Point(8) + wxPoint(0, 0));  // no change: no call
  EXPECT_EQ(seen, (std::vector<STrackerRect>{{107, 97, 307, 197}}));
  EXPECT_EQ(o->Left, 7);
  EXPECT_EQ(o->Top, -3);
  EXPECT_EQ(p->Left, 0);
}

TEST(ObjectTrackerDrag, RubberBandMayInvertAndEndsNormalised) {
  CColorRectTracker band;
  band.m_rect = {100, 100, 100, 100};
  band.BeginTrack(2, {100, 100}, true);
  band.TrackTo({60, 130});
  EXPECT_EQ(band.m_rect, (STrackerRect{100, 100, 60, 130}));
  EXPECT_TRUE(band.EndTrack(false));
  EXPECT_EQ(band.m_rect, (STrackerRect{60, 100, 100, 130}));
}

}  // namespace
