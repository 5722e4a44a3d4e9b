/*
 * Checks the document's arrange commands: align, centre, space, resize, restack, pin, lock, hide
 * and keep ratio. A typical test adds rectangles, selects some, names a primary object as the
 * reference, runs a command and compares edges, page order or the newest undo entry, which sits at
 * the front of the undo list. The coordinates are chosen so that group boxes, integer division and
 * pinned or locked objects show in the numbers.
 */
#include "tests/document/ArrangeFixture.h"

namespace {

class ArrangeTest : public kwtest::ArrangeFixture {};

TEST_F(ArrangeTest, AlignLeftSkipsLockedAndPinnedAndMovesGroupsWhole) {
  Add("P", 40, 0, 60, 10);
  Add("O", 100, 0, 150, 10);
  Add("Locked", 200, 0, 210, 10)->Locked = 1;
  Add("Pinned", 300, 0, 310, 10)->Pin = 1;
  // The box of group 5 runs from 70 to 120. Its left edge goes to P's 40, a shift of -30 for both
  // members: G1 lands on 40 and G2 on 50.
  Add("G1", 70, 0, 90, 10, 5);
  Add("G2", 80, 0, 120, 10, 5);  // not selected, moves with its group
  Select({"O", "Locked", "Pinned", "G1"});
  doc->SetPrimarySelection("P", -1);
  const size_t steps = UndoCount();
  doc->AlignObjectsLeft();
  // One command is one undo step however many objects it moves, so the single Undo below brings
  // back O and G2 together.
  EXPECT_EQ(UndoCount(), steps + 1);
  EXPECT_EQ(doc->GetUndoList().front()->UndoName, "left align objects");
  EXPECT_EQ(Obj("O")->Left, 40);
  EXPECT_EQ(Obj("O")->Right, 90);
  EXPECT_EQ(Obj("Locked")->Left, 200);
  EXPECT_EQ(Obj("Pinned")->Left, 300);
  EXPECT_EQ(Obj("G1")->Left, 40);
  EXPECT_EQ(Obj("G2")->Left, 50);
  EXPECT_EQ(Obj("P")->Left, 40);
  EXPECT_TRUE(doc->IsModified());

  doc->Undo();
  EXPECT_EQ(Obj("O")->Left, 100);
  EXPECT_EQ(Obj("G2")->Left, 80);
}

TEST_F(ArrangeTest, AlignRelativeToPageMovesThePrimaryToo) {
  Add("P", 40, 30, 60, 50);
  Add("O", 100, 70, 150, 90);
  Select({"O"});
  doc->SetPrimarySelection("P", -1);
  // With the page as the reference, the primary is no longer the fixed object and is aligned like
  // the others.
  doc->m_bRelativeToPage = 1;
  doc->AlignObjectsLeft();
  EXPECT_EQ(Obj("P")->Left, 0);
  EXPECT_EQ(Obj("O")->Left, 0);
  doc->AlignObjectsBottom();
  EXPECT_EQ(Obj("P")->Bottom, doc->m_projectInfo.Height);
  // O keeps its height of 20 (70 to 90), so with its bottom on the page's lower edge its top is 20
  // above it.
  EXPECT_EQ(Obj("O")->Top, doc->m_projectInfo.Height - 20);
}

TEST_F(ArrangeTest, PrimaryCommandsNeedAPrimaryOthersAlwaysRecord) {
  Add("O", 100, 0, 150, 10);
  const size_t steps = UndoCount();
  // Nothing is selected and there is no primary. These three commands leave no undo step, while
  // centring on the page records one although it moves nothing.
  doc->AlignObjectsRight();
  doc->CenterObjectsVertically();
  doc->MatchObjectSizes(true, true);
  EXPECT_EQ(UndoCount(), steps);
  doc->CenterObjectsHorizontallyOnPage();
  EXPECT_EQ(UndoCount(), steps + 1);
  EXPECT_EQ(doc->GetUndoList().front()->UndoName, "horizontal center object(s) on page");
  EXPECT_EQ(Obj("O")->Left, 100);
}

TEST_F(ArrangeTest, CentreOnReferenceTruncatesAndKeepsThePrimaryGroup) {
  Add("P", 100, 0, 151, 10);
  Add("O", 0, 0, 20, 10);
  Select({"O"});
  doc->SetPrimarySelection("P", -1);
  doc->CenterObjectsHorizontally();
  // P's centre is 125.5 and half of O's width is 10; the exact left edge of 115.5 loses its
  // fraction.
  EXPECT_EQ(Obj("O")->Left, 115);
  EXPECT_EQ(Obj("O")->Right, 135);

  // The selection goes first, while the objects it refers to still exist.
  doc->GetPage(0)->ClearSelection(0);
  doc->GetPage(0)->Objects.clear();
  Add("P", 100, 0, 150, 10, 3);
  Add("Mate", 0, 0, 20, 10, 3);
  Add("O", 0, 0, 30, 10);
  Select({"Mate", "O"});
  doc->SetPrimarySelection("P", -1);
  doc->CenterObjectsHorizontally();
  // The reference is the group box 0..150.
  EXPECT_EQ(Obj("Mate")->Left, 0);
  EXPECT_EQ(Obj("P")->Left, 100);
  // The box centre is 75 and O is 30 wide. Mate is selected too, but as a member of the primary's
  // group it belongs to the reference and stays.
  EXPECT_EQ(Obj("O")->Left, 75 - 15);
}

TEST_F(ArrangeTest, CentreOnPageMovesEveryMovableObject) {
  Add("P", 0, 0, 100, 11);
  Add("Pinned", 0, 0, 10, 10)->Pin = 1;
  Select({"Pinned"});
  doc->SetPrimarySelection("P", -1);
  doc->CenterObjectsHorizontallyOnPage();
  doc->CenterObjectsVerticallyOnPage();
  // Both halves are integer divisions: 530 / 2 = 265 and 414 / 2 = 207. The primary is centred as
  // well; only the pinned object stays.
  EXPECT_EQ(Obj("P")->Left, (630 - 100) / 2);
  EXPECT_EQ(Obj("P")->Top, (425 - 11) / 2);
  EXPECT_EQ(Obj("Pinned")->Left, 0);
}

TEST_F(ArrangeTest, SpacingSpreadsTheRemainderFromTheLeft) {
  // In the four-unit case the outer edges are 0 and 111 and the widths add up to 40, which leaves
  // 71 for three gaps. 71 / 3 is 23 with remainder 2, so the first two gaps get 24 and the last
  // 23: 0, 34, 68, 101.
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> units;  // left, width
    // When set, the outer units go to the page edges, 0 and 630. Three units of 10, 20 and 30
    // leave 570, two gaps of 285, so the middle one starts at 295. A single unit is centred: (630
    // - 100) / 2 = 265.
    bool relative;
    // Given in the order the units were added, not by position, so the unsorted case shows that
    // the page order plays no part in the spacing.
    std::vector<int> lefts;
  } cases[] = {
      {"four units", {{0, 10}, {20, 10}, {30, 10}, {101, 10}}, false, {0, 34, 68, 101}},
      {"unsorted page order", {{101, 10}, {30, 10}, {0, 10}, {20, 10}}, false, {101, 68, 0, 34}},
      {"two units stay", {{0, 10}, {50, 10}}, false, {0, 50}},
      {"one unit on the page", {{7, 100}}, true, {265}},
      {"two units to the page edges", {{50, 10}, {60, 30}}, true, {0, 600}},
      {"three units on the page", {{50, 10}, {60, 20}, {70, 30}}, true, {0, 295, 600}},
  };
  for (const Case& c : cases) {
    doc->GetPage(0)->ClearSelection(0);
    doc->GetPage(0)->Objects.clear();
    doc->m_bRelativeToPage = c.relative;
    std::vector<std::string> names;
    for (size_t i = 0; i < c.units.size(); ++i) {
      names.push_back("U" + std::to_string(i));
      Add(names.back(), c.units[i].first, 0, c.units[i].first + c.units[i].second, 10);
    }
    Select(names);
    // A step is recorded even for two units between their own edges, where nothing moves.
    const size_t steps = UndoCount();
    doc->SpaceObjectsHorizontally();
    EXPECT_EQ(UndoCount(), steps + 1) << c.what;
    for (size_t i = 0; i < names.size(); ++i)
      EXPECT_EQ(Obj(names[i])->Left, c.lefts[i]) << c.what << " " << names[i];
  }
}

TEST_F(ArrangeTest, SpacingMovesAGroupAsOneUnit) {
  Add("A", 0, 0, 10, 10);
  Add("G1", 20, 0, 30, 10, 4);
  Add("G2", 25, 0, 40, 10, 4);  // unselected member widens the box to 20..40
  Add("B", 100, 0, 110, 10);
  Select({"A", "G1", "B"});
  doc->SpaceObjectsHorizontally();
  // Free space 100 - 10 - 20 = 70, gap 35.
  EXPECT_EQ(Obj("G1")->Left, 45);
  // The group's box moves from 20 to 45, and G2 keeps its distance of 5 to G1.
  EXPECT_EQ(Obj("G2")->Left, 50);
  EXPECT_EQ(Obj("B")->Left, 100);
}

TEST_F(ArrangeTest, SameWidthLeavesPinnedObjectsAlone) {
  Add("P", 0, 0, 120, 40);
  Add("O", 0, 0, 80, 10);
  Add("Pinned", 0, 0, 50, 10)->Pin = 1;
  Select({"O", "Pinned"});
  doc->SetPrimarySelection("P", -1);
  // The first flag is for the height and the second for the width, so this call takes P's width of
  // 120 and leaves O's height at 10.
  doc->MatchObjectSizes(false, true);
  EXPECT_EQ(Obj("O")->Right, 120);
  EXPECT_EQ(Obj("O")->Bottom, 10);
  EXPECT_EQ(Obj("Pinned")->Right, 50);
  doc->MatchObjectSizes(true, true);
  EXPECT_EQ(Obj("O")->Bottom, 40);
  EXPECT_EQ(doc->GetUndoList().front()->UndoName, "resize object(s)");
}

TEST_F(ArrangeTest, StackingOrderFollowsTheSelectionOrder) {
  // The end of the list is the front. The results show the order of the moves: taking C, B, A one
  // place back in turn gives X A C B Y, X A B C Y and A X B C Y, so only A ends up further back. C
  // B A at the back is what sending A, then B, then C there leaves.
  struct Case {
    void (CDesignDoc::*command)();
    const char* order;
  } cases[] = {
      {&CDesignDoc::BringObjectsToFront, "X Y C B A "},
      {&CDesignDoc::SendObjectsToBack, "C B A X Y "},
      {&CDesignDoc::BringObjectsForward, "X Y A B C "},
      {&CDesignDoc::SendObjectsBackward, "A X B C Y "},
  };
  for (const Case& c : cases) {
    doc->GetPage(0)->ClearSelection(0);
    doc->GetPage(0)->Objects.clear();
    for (const char* name : {"X", "A", "B", "C", "Y"}) Add(name, 0, 0, 10, 10);
    Select({"A", "B", "C"});
    (doc.get()->*c.command)();
    EXPECT_EQ(Order(), c.order);
    doc->Undo();
    EXPECT_EQ(Order(), "X A B C Y ");
  }
}

TEST_F(ArrangeTest, ForwardAtTheFrontAndBackwardAtTheBackChangeNothing) {
  for (const char* name : {"A", "B", "C"}) Add(name, 0, 0, 10, 10);
  // C is last in the list, already at the front, and A is first, at the back; a step further must
  // not wrap around.
  Select({"C"});
  doc->BringObjectsForward();
  EXPECT_EQ(Order(), "A B C ");
  doc->GetPage(0)->ClearSelection(0);
  Select({"A"});
  doc->SendObjectsBackward();
  EXPECT_EQ(Order(), "A B C ");
}

TEST_F(ArrangeTest, PinTogglesTheSelectionAndAllPinsEverything) {
  Add("A", 0, 0, 10, 10)->Pin = 1;
  Add("B", 0, 0, 10, 10);
  Add("C", 0, 0, 10, 10);
  Select({"A", "B"});
  doc->PinSelectedObjects(false);
  EXPECT_EQ(Obj("A")->Pin, 0);
  EXPECT_EQ(Obj("B")->Pin, 1);
  EXPECT_EQ(Obj("C")->Pin, 0);
  // With the flag set, pinning no longer toggles: B is pinned already and stays so, and the
  // unselected C is pinned too.
  doc->PinSelectedObjects(true);
  EXPECT_EQ(Obj("A")->Pin + Obj("B")->Pin + Obj("C")->Pin, 3);
  // A and B are still selected, so they lose their pins and C's is the one left in the sum.
  doc->UnpinSelectedObjects(false);
  EXPECT_EQ(Obj("A")->Pin + Obj("B")->Pin + Obj("C")->Pin, 1);
}

TEST_F(ArrangeTest, LockDeselectsAndHideClearsTheSelection) {
  Add("A", 0, 0, 10, 10);
  Add("B", 0, 0, 10, 10);
  Add("C", 0, 0, 10, 10);
  Select({"A", "B"});
  doc->LockSelectedObjects(false);
  EXPECT_EQ(Obj("A")->Locked, 1);
  EXPECT_EQ(Obj("C")->Locked, 0);
  EXPECT_TRUE(doc->GetPage(0)->Selected.empty());
  // Locking has emptied the selection, so A is reached here only through the flag for all objects.
  doc->UnlockSelectedObjects(true);
  EXPECT_EQ(Obj("A")->Locked, 0);

  Select({"A", "C"});
  doc->HideSelectedObjects();
  EXPECT_EQ(Obj("A")->VisibleAtDesignTime, 0);
  EXPECT_EQ(Obj("B")->VisibleAtDesignTime, 1);
  EXPECT_TRUE(doc->GetPage(0)->Selected.empty());
}

TEST_F(ArrangeTest, KeepAspectRatioStoresBothRatiosAndSkipsLabels) {
  Add("I", 0, 0, 200, 100, 0, DOT_IMAGE);
  Add("L", 0, 0, 200, 100, 0, DOT_LABEL)->MaintainAspectRatio = 0;
  Add("Flat", 0, 0, 200, 0);
  Select({"I", "L", "Flat"});
  doc->SetKeepAspectRatio(true);
  EXPECT_EQ(Obj("I")->MaintainAspectRatio, 1);
  // HeightRatio is height over width, 100 / 200, and WidthRatio is width over height, 200 / 100.
  EXPECT_FLOAT_EQ(Obj("I")->HeightRatio, 0.5f);
  EXPECT_FLOAT_EQ(Obj("I")->WidthRatio, 2.0f);
  EXPECT_EQ(Obj("L")->MaintainAspectRatio, 0);
  EXPECT_FLOAT_EQ(Obj("Flat")->HeightRatio, -1.0f);  // no ratio from a zero height
  // Switching off resets the ratio to -1, the value that also marks an object without a ratio.
  doc->SetKeepAspectRatio(false);
  EXPECT_EQ(Obj("I")->MaintainAspectRatio, 0);
  EXPECT_FLOAT_EQ(Obj("I")->WidthRatio, -1.0f);
}

}  // namespace
