#include <gtest/gtest.h>

#include "shell/DesignViewLogic.h"
#include "tests/shell/DesignViewFixture.h"

namespace {

using namespace designview;
using T = CColorRectTracker;

class DesignViewLogic : public kwtest::DesignViewDoc {};

TEST(DesignViewOrigin, PageIsCentredWithAMarginOfTenAndRoomForTheMenuStrip) {
  struct Case {
    wxSize client;
    bool menuBar;
    wxPoint origin;
  } cases[] = {
      {{1000, 800}, false, {(1000 - 400 - 20) / 2, (800 - 300 - 20) / 2}},
      // Narrower than the page plus 20: the page starts at 10 and the view scrolls.
      {{300, 200}, false, {10, 10}},
      {{300, 200}, true, {10, 31}},
      // Centring wins when it leaves more room than the strip needs.
      {{1000, 800}, true, {290, 240}},
      // Odd remainders truncate.
      {{421, 321}, false, {10, 10}},
      {{445, 345}, false, {12, 12}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ComputePageOrigin(c.client, 400, 300, c.menuBar, 21), c.origin)
        << c.client.x << "x" << c.client.y << " menu " << c.menuBar;
}

TEST(DesignViewOutline, DistanceIsToTheNearestEdgeSegment) {
  const STrackerRect r{10, 10, 30, 20};
  EXPECT_DOUBLE_EQ(DistanceToOutline({20, 5}, r), 5.0);   // above the top edge
  EXPECT_DOUBLE_EQ(DistanceToOutline({35, 15}, r), 5.0);  // right of the right edge
  EXPECT_DOUBLE_EQ(DistanceToOutline({33, 24}, r), 5.0);  // beyond the corner: 3-4-5
  EXPECT_DOUBLE_EQ(DistanceToOutline({20, 12}, r), 2.0);  // inside: the nearest edge
  // A degenerate rectangle measures to its point.
  EXPECT_DOUBLE_EQ(DistanceToOutline({3, 4}, STrackerRect{0, 0, 0, 0}), 5.0);
}

TEST_F(DesignViewLogic, ScrollExtentGrowsToObjectsBeyondThePage) {
  EXPECT_EQ(ScrollExtent(*doc, 21), wxSize(420, 320));
  doc->m_projectInfo.MenuBar.Enabled = 1;
  EXPECT_EQ(ScrollExtent(*doc, 21), wxSize(420, 341));
  Add("Far", 500, 10, 600, 400);
  EXPECT_EQ(ScrollExtent(*doc, 21), wxSize(600 + 7 + 50, 400 + 7 + 40));
}

TEST_F(DesignViewLogic, HitTestPrefersSelectedObjectsAndSkipsLockedAndHidden) {
  CKivraBaseObject* back = Add("Back", 0, 0, 100, 100);
  CKivraBaseObject* front = Add("Front", 50, 50, 150, 150);
  EXPECT_EQ(HitTestObject(*doc, View(75, 75), 0), front);
  EXPECT_EQ(HitTestObject(*doc, View(10, 10), 0), back);
  EXPECT_EQ(HitTestObject(*doc, View(300, 250), 0), nullptr);
  // A selected object behind an unselected one is grabbed where both cover the point.
  doc->SetPrimarySelection("Back", -1);
  EXPECT_EQ(HitTestObject(*doc, View(75, 75), 1), back);
  // Its handles, just outside the rectangle, count too.
  EXPECT_EQ(HitTestObject(*doc, View(-4, -4), 1), back);
  doc->ClearSelection(-1);
  front->Locked = 1;
  EXPECT_EQ(HitTestObject(*doc, View(75, 75), 0), back);
  back->VisibleAtDesignTime = 0;
  EXPECT_EQ(HitTestObject(*doc, View(75, 75), 0), nullptr);
}

TEST_F(DesignViewLogic, TrackerStyleAndColourFollowTheObjectAndTheSelection) {
  CKivraBaseObject* a = Add("A", 0, 0, 100, 100);
  CKivraBaseObject* b = Add("B", 200, 0, 300, 100);
  const CAppPreferences& p = doc->m_preferences;
  struct Case {
    const char* what;
    uint32_t pin, group;
    int count;
    bool primary;
    uint32_t style;
    int handle;
    uint32_t colour;
  } cases[] = {
      {"single primary", 0, 0, 1, true, T::kSolidLine | T::kResizeOutside, 6, p.SelectedObjectBorderColor},
      {"single other", 0, 0, 1, false, T::kDottedLine | T::kResizeOutside, 6, p.SelectedObjectBorderColor},
      {"grouped primary", 0, 7, 1, true, T::kSolidLine | T::kResizeOutside, 6, p.SelectedGroupedObjectBorderColor},
      {"pinned primary", 1, 0, 1, true, T::kSolidLine, 0, p.LockedObjectBorderColor},
      {"several, other", 0, 0, 2, false, T::kDottedLine, 6, p.SelectedObjectBorderColor},
  };
  for (const Case& c : cases) {
    a->Pin = c.pin;
    a->Group = c.group;
    doc->ClearSelection(-1);
    doc->SetPrimarySelection(c.primary ? "A" : "B", -1);
    doc->SelectObject(a, -1);
    CObjectTracker t;
    SetupTracker(t, *doc, *a, c.count);
    EXPECT_EQ(t.m_nStyle, c.style) << c.what;
    EXPECT_EQ(t.m_nHandleSize, c.handle) << c.what;
    EXPECT_EQ(t.GetColor(), wxColour(c.colour & 0xFF, (c.colour >> 8) & 0xFF, c.colour >> 16)) << c.what;
    EXPECT_EQ(t.m_rect, (STrackerRect{50, 40, 150, 140})) << c.what;
  }
  // A locked object gets its rectangle and nothing else: no frame of its own.
  b->Locked = 1;
  CObjectTracker t;
  SetupTracker(t, *doc, *b, 1);
  EXPECT_EQ(t.m_nStyle, 0u);
}

TEST_F(DesignViewLogic, RubberBandSelectsByPartialOptionAndChoosesThePrimaryNearTheRelease) {
  Add("A", 0, 0, 100, 100);
  Add("B", 150, 0, 250, 100);
  Add("Locked", 0, 150, 50, 200)->Locked = 1;
  int count = 0, unlocked = 0;
  // The band cuts A and holds B wholly.
  const STrackerRect band{View(50, -10).x, View(50, -10).y, View(260, 0).x, View(0, 210).y};
  doc->m_preferences.AllowPartialObjectSelection = 0;
  SelectObjectsInRect(*doc, band, View(260, 210), false, count, unlocked);
  EXPECT_EQ(Page().Selected, std::vector<std::string>{"B"});
  EXPECT_EQ(count, 1);

  doc->ClearSelection(-1);
  doc->m_preferences.AllowPartialObjectSelection = 1;
  // Released in empty space: the nearest outline (A's right edge at 100 vs B's left at 150).
  SelectObjectsInRect(*doc, band, View(110, 120), false, count, unlocked);
  EXPECT_EQ(doc->GetPrimarySelectedName(-1), "A");
  EXPECT_TRUE(doc->IsObjectNameSelected("B", -1));
  EXPECT_FALSE(doc->IsObjectNameSelected("Locked", -1));
  // Released inside an object: that one.
  doc->ClearSelection(-1);
  SelectObjectsInRect(*doc, band, View(200, 50), false, count, unlocked);
  EXPECT_EQ(doc->GetPrimarySelectedName(-1), "B");
  // Toggle takes selected objects inside the band out again.
  SelectObjectsInRect(*doc, STrackerRect{View(140, -10).x, View(0, -10).y, View(260, 0).x, View(0, 110).y},
                      View(200, 50), true, count, unlocked);
  EXPECT_FALSE(doc->IsObjectNameSelected("B", -1));
  EXPECT_TRUE(doc->IsObjectNameSelected("A", -1));
}

TEST_F(DesignViewLogic, NudgeSnapsToGuidelinesAndPageEdgesOnlyInTheDirectionOfTravel) {
  CKivraBaseObject* o = Add("A", 100, 100, 196, 150);
  doc->SelectObject(o, -1);
  bool open = false;
  Page().Guidelines.Add(200, true, 0);
  // The right edge lies 4 pixels left of the guideline: its last pixel lands on it.
  EXPECT_EQ(GetNudgeSnapOffset(*doc, RectOfObject(*o), true, 10), 5);
  ASSERT_TRUE(NudgeSelection(*doc, 1, 10, open));
  EXPECT_EQ(o->Right, 201);
  EXPECT_EQ(o->Left, 105);
  // With the guideline now behind the object the full step is taken.
  ASSERT_TRUE(NudgeSelection(*doc, 1, 10, open));
  EXPECT_EQ(o->Left, 115);
  // Single steps never snap; objects may leave the page.
  Page().Guidelines.Clear();
  o->Left = 2, o->Right = 50;
  EXPECT_EQ(GetNudgeSnapOffset(*doc, RectOfObject(*o), true, 10), -2);
  ASSERT_TRUE(NudgeSelection(*doc, 3, 1, open));
  ASSERT_TRUE(NudgeSelection(*doc, 3, 1, open));
  ASSERT_TRUE(NudgeSelection(*doc, 3, 1, open));
  EXPECT_EQ(o->Left, -1);
  // Page edges: the far edge to the page height, and only with SnapToPage.
  o->Top = 240, o->Bottom = 296;
  EXPECT_EQ(GetNudgeSnapOffset(*doc, RectOfObject(*o), false, 10), 4);
  doc->m_preferences.SnapToPage = 0;
  EXPECT_EQ(GetNudgeSnapOffset(*doc, RectOfObject(*o), false, 10), 0);
}

TEST_F(DesignViewLogic, ANudgeRunIsOneUndoStepAndSparesLockedAndPinnedObjects) {
  CKivraBaseObject* a = Add("A", 0, 0, 10, 10);
  CKivraBaseObject* locked = Add("L", 20, 0, 30, 10);
  CKivraBaseObject* pinned = Add("P", 40, 0, 50, 10);
  locked->Locked = 1;
  pinned->Pin = 1;
  for (CKivraBaseObject* o : {a, locked, pinned}) doc->SelectObject(o, -1);
  const size_t before = doc->GetUndoList().size();
  bool open = false;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(NudgeSelection(*doc, 2, 1, open));
  EXPECT_EQ(doc->GetUndoList().size(), before + 1);
  EXPECT_EQ(doc->GetUndoList().front()->UndoName, "move object(s)");
  EXPECT_EQ(a->Top, 3);
  EXPECT_EQ(locked->Top, 0);
  EXPECT_EQ(pinned->Top, 0);
  open = false;  // a key release ends the run
  EXPECT_TRUE(NudgeSelection(*doc, 0, 1, open));
  EXPECT_EQ(doc->GetUndoList().size(), before + 2);
  doc->Undo();
  EXPECT_EQ(doc->GetCurrentPage()->FindObjectByName("A")->Top, 3);
}

TEST_F(DesignViewLogic, ChangedRectsCoverMovedReselectedAndNewPrimaryObjectsOnly) {
  CKivraBaseObject* a = Add("A", 0, 0, 10, 10);
  CKivraBaseObject* b = Add("B", 20, 0, 30, 10);
  Add("C", 40, 0, 50, 10);
  doc->SetPrimarySelection("A", -1);
  auto snap = SnapshotObjects(*doc);
  EXPECT_TRUE(ChangedRects(*doc, snap, false, false).empty());
  // Moved: the old and the new place.
  a->Left += 5, a->Right += 5;
  EXPECT_EQ(ChangedRects(*doc, snap, false, false),
            (std::vector<STrackerRect>{{0, 0, 10, 10}, {5, 0, 15, 10}}));
  snap = SnapshotObjects(*doc);
  // B becomes primary: A loses the primary mark, B gains selection.
  doc->SetPrimarySelection("B", -1);
  EXPECT_EQ(ChangedRects(*doc, snap, false, false),
            (std::vector<STrackerRect>{{5, 0, 15, 10}, {20, 0, 30, 10}}));
  snap = SnapshotObjects(*doc);
  // Force, or several selected while scrolled: every selected object.
  EXPECT_EQ(ChangedRects(*doc, snap, true, false).size(), 2u);
  EXPECT_EQ(ChangedRects(*doc, snap, false, true).size(), 2u);
  (void)b;
}

}  // namespace
