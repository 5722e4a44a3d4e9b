/*
 * Exercises the group operations on objects laid out by the arrange fixture. A group is nothing
 * but a shared id on its objects: its box is worked out from the members on the current page, and
 * moving or flagging it acts on those members one by one. New ids come from a counter in the
 * project info. Id 0 marks an ungrouped object and never names a group.
 */
#include "tests/document/ArrangeFixture.h"

namespace {

class GroupsTest : public kwtest::ArrangeFixture {
 protected:
  CObjectGroupOps Ops() { return doc->GroupOps(); }
};

TEST_F(GroupsTest, GroupingTakesANewIdEvenWithNothingSelected) {
  Add("A", 0, 0, 10, 10);
  const int32_t before = doc->m_projectInfo.CurrentGroup;
  EXPECT_TRUE(Ops().GroupSelectedObjects());
  // The counter moves on even though no object received the id, which is why the next grouping
  // gets before + 2.
  EXPECT_EQ(doc->m_projectInfo.CurrentGroup, before + 1);
  EXPECT_EQ(Obj("A")->Group, 0u);

  Add("B", 0, 0, 10, 10, 7);
  Add("C", 0, 0, 10, 10, 7);
  Select({"A", "B"});
  EXPECT_TRUE(Ops().SelectionHasGroupedObjects());
  EXPECT_TRUE(Ops().GroupSelectedObjects());
  EXPECT_EQ(Obj("A")->Group, static_cast<uint32_t>(before + 2));
  EXPECT_EQ(Obj("B")->Group, Obj("A")->Group);
  // B was taken out of group 7 on its own; grouping does not pull in the unselected members of an
  // old group.
  EXPECT_EQ(Obj("C")->Group, 7u);  // the rest of the old group keeps its id

  EXPECT_TRUE(Ops().UngroupSelectedObjects());
  EXPECT_EQ(Obj("A")->Group, 0u);
  EXPECT_FALSE(Ops().SelectionHasGroupedObjects());
}

TEST_F(GroupsTest, BoxCoversOnlyMembersOfTheCurrentPage) {
  Add("A", 10, 5, 50, 20, 3);
  Add("B", 30, 0, 80, 40, 3);
  // The last argument puts X on the second page, so group 4 has no member on the current one. The
  // query then fails and sets the value to 0.
  Add("X", 0, 0, 500, 500, 4, DOT_HOTSPOT, 1);
  int value = -1;
  EXPECT_FALSE(Ops().GetGroupLeft(4, &value));
  EXPECT_EQ(value, 0);
  // The box runs from 10 to 80 and from 0 to 40. Moving its left side to 0 shifts both members by
  // -10, and moving its bottom to 100 shifts both by 60, which takes A's top from 5 to 65.
  EXPECT_EQ(Ops().GetGroupWidth(3), 70);
  EXPECT_EQ(Ops().GetGroupHeight(3), 40);
  EXPECT_TRUE(Ops().MoveGroupLeftTo(3, 0));
  EXPECT_EQ(Obj("A")->Left, 0);
  EXPECT_EQ(Obj("A")->Right, 40);
  EXPECT_EQ(Obj("B")->Left, 20);
  EXPECT_TRUE(Ops().MoveGroupBottomTo(3, 100));
  EXPECT_EQ(Obj("B")->Bottom, 100);
  EXPECT_EQ(Obj("A")->Top, 65);
}

TEST_F(GroupsTest, HalvesRoundUpAndCentringUsesTheSameRule) {
  struct Case {
    // The half is the whole-number half plus one: 4 gives 3, 3 gives 2, and an empty height still
    // gives 1.
    int top, bottom, half;
  } cases[] = {{0, 4, 3}, {0, 3, 2}, {10, 10, 1}};
  for (const Case& c : cases) {
    doc->GetPage(0)->Objects.clear();
    Add("A", 0, c.top, 10, c.bottom, 5);
    int half = 0;
    EXPECT_TRUE(Ops().GetGroupHalfHeight(5, &half));
    EXPECT_EQ(half, c.half) << c.top << ".." << c.bottom;
  }
  doc->GetPage(0)->Objects.clear();
  Add("A", 0, 10, 10, 20, 5);
  Add("B", 0, 15, 10, 30, 5);
  // The box from 10 to 30 has half 11 and the reference of 100 has half 51, so the new top is 51 -
  // 11 = 40. Both members move by 30 and keep their offsets.
  EXPECT_TRUE(Ops().CenterGroupVertically(5, 0, 100));
  EXPECT_EQ(Obj("A")->Top, 40);
  EXPECT_EQ(Obj("B")->Bottom, 60);
  // Horizontally: reference 100 wide 51, box 20 wide ends at 100 + 25 - 10.
  Add("C", 0, 0, 20, 10, 6);
  EXPECT_TRUE(Ops().CenterGroupHorizontally(6, 100, 51));
  EXPECT_EQ(Obj("C")->Left, 115);
}

TEST_F(GroupsTest, FlagsReachEveryMemberAndLabelsKeepTheirRatio) {
  Add("A", 0, 0, 10, 10, 2);
  Add("L", 0, 0, 10, 10, 2, DOT_LABEL);
  Add("Other", 0, 0, 10, 10, 9);
  EXPECT_TRUE(Ops().SetGroupLocked(2, 1));
  EXPECT_TRUE(Ops().SetGroupPinned(2, 1));
  EXPECT_TRUE(Ops().SetGroupKeepAspectRatio(2, 0));
  EXPECT_EQ(Obj("A")->Locked, 1);
  EXPECT_EQ(Obj("L")->Pin, 1);
  EXPECT_EQ(Obj("A")->MaintainAspectRatio, 0);
  // Clearing the flag for the group passes over labels, so L still has it while A has lost it.
  EXPECT_EQ(Obj("L")->MaintainAspectRatio, 1);
  EXPECT_EQ(Obj("Other")->Locked, 0);

  EXPECT_TRUE(Ops().SelectObjectGroup(2));
  EXPECT_TRUE(doc->IsObjectNameSelected("A", -1));
  EXPECT_TRUE(doc->IsObjectNameSelected("L", -1));
  EXPECT_FALSE(doc->IsObjectNameSelected("Other", -1));
  EXPECT_TRUE(Ops().DeselectObjectGroup(2));
  EXPECT_TRUE(doc->GetPage(0)->Selected.empty());
}

TEST_F(GroupsTest, IdZeroChangesNothing) {
  Add("A", 10, 10, 20, 20);
  CObjectGroupOps ops = Ops();
  // A value the operations would not produce, to show that id 0 leaves the output untouched. A
  // group without members on the page behaves differently: it returns false and writes 0.
  int out = -7;
  EXPECT_TRUE(ops.GetGroupLeft(0, &out));
  EXPECT_TRUE(ops.GetGroupHalfWidth(0, &out));
  EXPECT_TRUE(ops.GetGroupCenterY(0, &out));
  EXPECT_EQ(out, -7);
  EXPECT_TRUE(ops.MoveGroupLeftTo(0, 100));
  EXPECT_TRUE(ops.CenterGroupHorizontally(0, 0, 500));
  EXPECT_TRUE(ops.SetGroupLocked(0, 1));
  EXPECT_TRUE(ops.SelectObjectGroup(0));
  EXPECT_EQ(ops.GetGroupWidth(0), 0);
  EXPECT_EQ(Obj("A")->Left, 10);
  EXPECT_EQ(Obj("A")->Locked, 0);
  EXPECT_TRUE(doc->GetPage(0)->Selected.empty());
}

}  // namespace
