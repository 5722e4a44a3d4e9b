/*
 * Checks the arithmetic behind the size meter without opening a window. A test makes a default
 * CProjectSizeMeterModel, changes its scale, size or capacity, then reads either the stored marks
 * or the CSizeMeterPaint that Layout works out for a client width. Order matters: SetScale
 * rebuilds the marks and drops the warning and capacity marks, so a capacity has to be set after
 * the scale. Most expected positions rest on a 795-pixel client, where a value of n megabytes lies
 * at x = 10 + n.
 */
#include <gtest/gtest.h>

#include "foundation/ProjectSizeMeter.h"
#include "tests/common/GuiTest.h"

namespace {

int CountKind(const CProjectSizeMeterModel& m, int kind) {
  int n = 0;
  for (const auto& mark : m.GetMarks()) n += mark.m_nKind == kind;
  return n;
}

// The first three fields are the arguments of SetScale; the others are its result, the scale end
// it settles on and the number of labelled ticks. With minor = 1 one plain tick stands between two
// labels, so end 60 and step 7 give ticks at 0, 7, ... 56, labelled at 0, 14, 28, 42 and 56.
struct ScaleCase {
  int end, step, minor;
  int ticks, scaleEnd, majors;
};

TEST(ProjectSizeMeterModel, ScaleTicksAndLabels) {
  const ScaleCase cases[] = {
      {775, 25, 2, 32, 775, 11},  // defaults: labels at 0, 75, ... 750
      {33, 1, 1, 34, 33, 17},     // every second tick labelled
      {60, 7, 1, 9, 56, 5},       // the end is rounded down to whole steps
      {100, 0, 2, 1, 0, 1},       // no step: one tick at 0
  };
  for (const ScaleCase& c : cases) {
    CProjectSizeMeterModel m;
    EXPECT_EQ(m.SetScale(c.end, c.step, c.minor), c.ticks) << c.end << "/" << c.step;
    EXPECT_EQ(m.GetScaleEnd(), c.scaleEnd);
    EXPECT_EQ(CountKind(m, CSizeMeterMark::kMajorTick), c.majors);
    // SetScale drops the warning and capacity marks too.
    EXPECT_EQ(CountKind(m, CSizeMeterMark::kCapacityMark), 0);
  }
}

TEST(ProjectSizeMeterModel, TicksAreAddedAtTheHeadAndMarksAtTheEnd) {
  CProjectSizeMeterModel m;
  const auto& marks = m.GetMarks();
  // Adding at the head leaves the ticks in falling order, so the highest value comes first and 0
  // is the last tick before the two marks.
  EXPECT_EQ(marks.front().m_nValue, 775);
  EXPECT_EQ(marks[marks.size() - 3].m_nValue, 0);
  EXPECT_EQ(marks[marks.size() - 3].m_nKind, CSizeMeterMark::kMajorTick);
  EXPECT_EQ(marks[marks.size() - 2].m_nKind, CSizeMeterMark::kCapacityMark);
  EXPECT_EQ(marks.back().m_nKind, CSizeMeterMark::kWarningMark);
}

TEST(ProjectSizeMeterModel, SetCapacityReplacesTheOneCapacityMark) {
  CProjectSizeMeterModel m;
  m.SetCapacity(180);
  m.SetCapacity(180);
  ASSERT_EQ(CountKind(m, CSizeMeterMark::kCapacityMark), 1);
  EXPECT_EQ(m.GetMarks().back().m_nValue, 180);
  EXPECT_EQ(CountKind(m, CSizeMeterMark::kWarningMark), 1);
}

// The bar of a 795-pixel client (775 pixels of scale: one pixel per megabyte).
struct BarCase {
  int size;
  int blueEnd, yellowEnd, redEnd;  // 0 = no such part
};

TEST(ProjectSizeMeterModel, BarColoursFollowWarningAndCapacity) {
  const BarCase cases[] = {
      {0, 0, 0, 0},
      {300, 310, 0, 0},
      {650, 660, 0, 0},
      {700, 660, 710, 0},
      {750, 660, 712, 760},
  };
  for (const BarCase& c : cases) {
    CProjectSizeMeterModel m;
    m.SetSize(c.size);
    // A size of 750 passes both limits: blue runs to 10 + 650 = 660, yellow to 10 + 702 = 712 and
    // red to 10 + 750 = 760.
    const CSizeMeterPaint paint = m.Layout(795);
    EXPECT_EQ(paint.warning, 650);
    EXPECT_EQ(paint.capacity, 702);
    int blue = 0, yellow = 0, red = 0;
    for (const auto& s : paint.bar) {
      if (s.rgb == 0x0000FF) blue = s.right;
      if (s.rgb == 0xFFFF00) yellow = s.right;
      if (s.rgb == 0xFF0000) {
        red = s.right;
        EXPECT_EQ(s.left, 712);
      }
    }
    EXPECT_EQ(blue, c.blueEnd) << c.size;
    EXPECT_EQ(yellow, c.yellowEnd) << c.size;
    EXPECT_EQ(red, c.redEnd) << c.size;
    if (c.size == 0) {
      EXPECT_TRUE(paint.bar.empty());
    }
  }
}

TEST(ProjectSizeMeterModel, NewCapacityShowsFromTheNextLayout) {
  CProjectSizeMeterModel m;
  m.SetSize(720);
  // Laying out once with the old capacity of 702 shows that nothing from that pass is kept: 720
  // was over it but is under 740, so no red may remain.
  m.Layout(795);
  m.SetCapacity(740);
  const CSizeMeterPaint paint = m.Layout(795);
  EXPECT_EQ(paint.capacity, 740);
  for (const auto& s : paint.bar) EXPECT_NE(s.rgb, 0xFF0000u);
}

TEST(ProjectSizeMeterModel, MarksAndLabelsArePlacedOnTheScale) {
  CProjectSizeMeterModel m;
  const CSizeMeterPaint paint = m.Layout(795);
  bool seen75 = false;
  for (const auto& line : paint.lines) {
    if (line.kind == CSizeMeterMark::kMajorTick && line.x == 85) {
      EXPECT_EQ(line.label, "75MB");
      seen75 = true;
    }
    if (line.kind == CSizeMeterMark::kMinorTick) {
      EXPECT_EQ(line.bottom, 7);
    }
    if (line.kind == CSizeMeterMark::kCapacityMark) {
      EXPECT_EQ(line.x, 712);
    }
  }
  EXPECT_TRUE(seen75);
}

TEST(ProjectSizeMeterModel, ZeroStepScaleDoesNotDivideByZero) {
  CProjectSizeMeterModel m;
  m.SetScale(100, 0, 1);
  m.SetCapacity(50);
  m.SetSize(30);
  const CSizeMeterPaint paint = m.Layout(300);
  // A zero step leaves a scale of length 0, so even the capacity mark at 50 has to fall on the
  // left edge.
  for (const auto& line : paint.lines) {
    EXPECT_EQ(line.x, CProjectSizeMeterModel::kLeft);
  }
}

}  // namespace
