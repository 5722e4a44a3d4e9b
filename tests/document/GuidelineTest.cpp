/*
 * Tests guidelines on two levels. The manager keeps one sorted list per axis, with at most one
 * guideline per position, and holds the state of a drag in progress. The document wraps it with
 * commands that choose between the page's and the project's manager, record undo steps, carry
 * objects along and draw drag feedback through the frame. The manager tests need no document; the
 * others use the design document fixture and its recording frame.
 */
#include "objects/DesignObjectFactory.h"
#include "tests/document/DesignDocTestSupport.h"

namespace {

using kwtest::DesignDocTest;
constexpr int32_t kNone = CQXGuidelineManager::kNone;

// Keeps the list's own order, so comparing the result also checks the sorting.
std::vector<int32_t> Positions(const CQXGuidelineManager::ItemList& list) {
  std::vector<int32_t> out;
  for (const auto& item : list) out.push_back(item->Position);
  return out;
}

TEST(GuidelineManager, KeepsOrderAndMergesOnMove) {
  CQXGuidelineManager m;
  for (int32_t p : {50, 10, 30}) EXPECT_TRUE(m.Add(p, true, 0));
  // Adding at a taken position reports success, yet the lock passed here is dropped and the old
  // guideline keeps its 0.
  EXPECT_TRUE(m.Add(30, true, 1));  // one per position: unchanged
  EXPECT_EQ(Positions(m.XGuidelines), (std::vector<int32_t>{10, 30, 50}));
  EXPECT_EQ(m.GetLocked(30, true), 0u);
  EXPECT_TRUE(m.YGuidelines.empty());

  ASSERT_TRUE(m.SetLocked(10, true, 1));
  // The moved guideline wins over the one it lands on and brings its own lock: position 30 was
  // unlocked before and is locked now.
  EXPECT_TRUE(m.Move(10, 30, true));
  EXPECT_EQ(Positions(m.XGuidelines), (std::vector<int32_t>{30, 50}));
  EXPECT_EQ(m.GetLocked(30, true), 1u);
  EXPECT_TRUE(m.Move(50, 40, true));
  EXPECT_EQ(Positions(m.XGuidelines), (std::vector<int32_t>{30, 40}));
  EXPECT_FALSE(m.Move(99, 20, true));
  EXPECT_FALSE(m.SetLocked(99, true, 1));
  EXPECT_FALSE(m.Remove(99, true));
  m.RemoveAllOnAxis(true);
  EXPECT_FALSE(m.HasGuidelines());
}

TEST(GuidelineManager, FindNearestHonoursPreferenceAndDistance) {
  CQXGuidelineManager m;
  m.Add(10, true, 0);
  m.Add(30, true, 0);
  // 20 lies 10 away from both guidelines, so the flag decides between them. A maximum of -1 sets
  // no limit, 5 rejects both and leaves INT32_MAX as the distance, and 0 accepts only an exact
  // hit. From 27 the nearest is 30, at distance 3.
  struct Case {
    int32_t position;
    bool later;
    int32_t max, found, distance;
  } cases[] = {{20, false, -1, 10, 10}, {20, true, -1, 30, 10}, {20, false, 5, kNone, INT32_MAX},
               {30, false, 0, 30, 0},   {27, false, 5, 30, 3}};
  for (const Case& c : cases) {
    int32_t d = -7;
    EXPECT_EQ(m.FindNearest(c.position, true, c.later, c.max, d), c.found) << c.position;
    EXPECT_EQ(d, c.distance) << c.position;
  }
  int32_t d = 0;
  // The other axis has no guidelines, and those on the first are not considered.
  EXPECT_EQ(m.FindNearest(20, false, false, -1, d), kNone);

  CQXGuidelineManager page, project;
  page.Add(12, true, 0);
  project.Add(8, true, 0);
  bool second = false;
  // 8 and 12 are both 2 away from 10. With the flag false the earlier position wins, and the last
  // argument reports that it came from the second manager.
  EXPECT_EQ(FindNearestGuidelineOfTwo(&page, &project, 10, true, false, -1, d, second), 8);
  EXPECT_TRUE(second);
  EXPECT_EQ(d, 2);
  project.Clear();
  EXPECT_EQ(FindNearestGuidelineOfTwo(&page, &project, 10, true, false, -1, d, second), 12);
  EXPECT_FALSE(second);
  page.Clear();
  EXPECT_EQ(FindNearestGuidelineOfTwo(&page, &project, 10, true, false, -1, d, second), kNone);
}

TEST(GuidelineManager, DragStateEndsWithEveryChange) {
  CQXGuidelineManager m;
  m.Add(10, false, 0);
  // A new guideline cannot be started where one already stands.
  EXPECT_FALSE(m.BeginCreate(10, false));
  ASSERT_TRUE(m.BeginCreate(20, false));
  EXPECT_TRUE(m.HasDragState());
  m.Add(30, false, 0);  // adding cancels the create drag
  EXPECT_EQ(m.GetCreatePosition(), kNone);
  ASSERT_TRUE(m.BeginMove(10, 14, false));
  // During the drag the guideline stays listed at 10; the place it is dragged to, 14, is held
  // apart from it.
  EXPECT_EQ(m.FindItem(10, false)->Moving, 1);
  EXPECT_EQ(m.GetMoveStart(), 10);
  EXPECT_EQ(m.GetMoveCurrent(), 14);
  ASSERT_TRUE(m.SetHot(30, false));  // ends the move
  EXPECT_EQ(m.FindItem(10, false)->Moving, 0);
  EXPECT_EQ(m.GetMovingItem(), nullptr);
  EXPECT_EQ(m.FindItem(30, false)->Hot, 1);
  m.Remove(30, false);  // a removed hot guideline leaves no dangling state
  EXPECT_FALSE(m.HasDragState());
  EXPECT_FALSE(m.BeginMove(99, 0, false));
}

TEST_F(DesignDocTest, GuidelineCommandsAreUndoneAndRedone) {
  MakePages("AB");
  CQXGuidelineManager& page = doc->GetPage(0)->Guidelines;
  CQXGuidelineManager& project = doc->m_projectInfo.Guidelines;

  // The page and the project keep separate managers: the fourth argument selects the project's,
  // which then holds 8 while the page holds 40.
  doc->AddGuideline(40, true, 0, false, true);
  doc->AddGuideline(8, true, 1, true, true);
  EXPECT_EQ(doc->GetUndoList().front()->UndoName, "Add Project Guideline");
  EXPECT_TRUE(doc->GuidelineExistsAt(8, true, true));
  EXPECT_EQ(doc->IsGuidelineLockedAt(8, true, true), 1u);

  doc->EditGuideline(40, 60, 0, 0, false, false, true, true);
  EXPECT_EQ(Positions(page.XGuidelines), std::vector<int32_t>{60});
  doc->Undo();
  EXPECT_EQ(Positions(page.XGuidelines), std::vector<int32_t>{40});
  doc->Redo();
  EXPECT_EQ(Positions(page.XGuidelines), std::vector<int32_t>{60});

  // Moving onto an existing guideline replaces it; undo puts both back.
  doc->AddGuideline(80, true, 1, false, true);
  doc->MoveGuideline(60, 80, true, false, false, true);
  EXPECT_EQ(Positions(page.XGuidelines), std::vector<int32_t>{80});
  // The guideline coming from 60 was unlocked and the one it replaced was locked. Undo therefore
  // has to restore the lock of 80 as well as both positions.
  EXPECT_EQ(page.GetLocked(80, true), 0u);
  doc->Undo();
  EXPECT_EQ(Positions(page.XGuidelines), (std::vector<int32_t>{60, 80}));
  EXPECT_EQ(page.GetLocked(80, true), 1u);
  doc->Redo();
  EXPECT_EQ(Positions(page.XGuidelines), std::vector<int32_t>{80});
  // Leaves the page with 60 and 80 again, which the removal of all guidelines below relies on.
  doc->Undo();

  doc->RemoveGuideline(8, true, true, true);
  EXPECT_FALSE(project.HasGuidelines());
  doc->Undo();
  EXPECT_EQ(project.GetLocked(8, true), 1u);

  // Clears the page and the project in one undo step, so a single Undo brings both back.
  doc->RemoveAllGuidelines(true, true);
  EXPECT_FALSE(project.HasGuidelines());
  EXPECT_FALSE(page.HasGuidelines());
  EXPECT_EQ(doc->GetUndoList().front()->Kind, CP_GUIDELINES_REMOVED);
  doc->Undo();
  EXPECT_EQ(Positions(project.XGuidelines), std::vector<int32_t>{8});
  EXPECT_EQ(Positions(page.XGuidelines), (std::vector<int32_t>{60, 80}));
  doc->Redo();
  EXPECT_FALSE(page.HasGuidelines());

  // A page index beyond the table does nothing.
  doc->AddGuideline(5, false, 0, false, true, 7);
  EXPECT_FALSE(doc->GetPage(1)->Guidelines.HasGuidelines());
}

TEST_F(DesignDocTest, MovingAGuidelineCarriesTheObjectsOnIt) {
  MakePages("A");
  CKivraMenuPage* page = doc->GetPage(0);
  auto add = [&](int32_t left, int32_t right, int32_t locked, int32_t pin) {
    page->Objects.push_back(CreateObjectOfType(8));
    CKivraBaseObject& o = *page->Objects.back();
    o.Left = left, o.Right = right, o.Top = 0, o.Bottom = 50, o.Locked = locked, o.Pin = pin;
  };
  add(100, 150, 0, 0);  // left edge on the line
  // Right is exclusive, so a right edge of 101 puts the last pixel at 100, on the guideline.
  add(40, 101, 0, 0);   // last pixel on the line
  add(100, 150, 1, 0);  // locked
  add(100, 150, 0, 1);  // pinned
  add(101, 150, 0, 0);  // beside it
  doc->AddGuideline(100, true, 0, false, false);
  doc->MoveGuideline(100, 120, true, false, true, true);
  // The move is 20 to the right. The first two objects follow it, from 100 to 120 and from 40 to
  // 60; the locked, the pinned and the neighbouring object stay.
  const int32_t lefts[] = {120, 60, 100, 100, 101};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(page->Objects[i]->Left, lefts[i]) << i;
  EXPECT_EQ(page->Objects[1]->Right, 121);
  doc->Undo();
  const int32_t back[] = {100, 40, 100, 100, 101};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(page->Objects[i]->Left, back[i]) << i;
  // One Undo takes back the objects and the guideline together.
  EXPECT_TRUE(page->Guidelines.Exists(100, true));
}

TEST_F(DesignDocTest, DragFeedbackInvertsOneLineAtATime) {
  MakePages("A");
  frame.hasFrame = true;
  doc->AddGuideline(50, false, 0, false, false);
  doc->BeginGuidelineMove(50, 55, false, false);
  // The line at the drag position is drawn by inverting, while the guideline's old place is only
  // invalidated.
  EXPECT_EQ(frame.inverted, std::vector<int32_t>{55});
  EXPECT_EQ(frame.invalidatedLines, std::vector<int32_t>{50});
  doc->BeginGuidelineMove(50, 60, false, false);
  // Inverting 55 a second time wipes it before 60 is drawn. The old place at 50 needs no second
  // repaint, as the same move is still going on.
  EXPECT_EQ(frame.inverted, (std::vector<int32_t>{55, 55, 60}));
  EXPECT_EQ(frame.invalidatedLines.size(), 1u);
  doc->CancelGuidelineDrag();
  EXPECT_EQ(frame.inverted.back(), 60);
  // Cancelling clears the document's drag position and the manager's drag state; one without the
  // other would leave a half-ended drag.
  EXPECT_EQ(doc->m_guidelineDragPos, kNone);
  EXPECT_FALSE(doc->GetPage(0)->Guidelines.HasDragState());
}

}  // namespace
