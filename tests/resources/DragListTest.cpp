#include <gtest/gtest.h>

#include "resources/DragListCtrl.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

Rows Letters() { return {{"A", "a"}, {"B", "b"}, {"C", "c"}, {"D", "d"}}; }

std::string Order(const Rows& rows) {
  std::string s;
  for (const auto& r : rows) s += r[0];
  return s;
}

TEST(DragListMoveTest, TheDraggedRowGoesInFrontOfTheRowUnderThePointer) {
  const struct {
    int dragged;
    int hit;  // -1: below the last row
    const char* order;
    int drop, deleted;
    bool changed;
  } cases[] = {
      {0, 2, "BACD", 2, 0, true},   // A onto C
      {3, 1, "ADBC", 1, 4, true},   // D onto B
      {1, -1, "ACDB", 4, 1, true},  // B below the last row
      {1, 1, "ABCD", 1, 1, false},  // B onto itself: the copy is the row deleted
      {1, 2, "ABCD", 2, 1, false},  // B onto the next row stays where it is
  };
  for (const auto& c : cases) {
    const SDragMove move = DragListMove(4, c.dragged, c.hit);
    EXPECT_EQ(move.drop, c.drop) << c.order;
    EXPECT_EQ(move.deleted, c.deleted) << c.order;
    EXPECT_EQ(move.changed, c.changed) << c.order;
    Rows rows = Letters();
    MoveDraggedRow(rows, move, 2);
    EXPECT_EQ(Order(rows), c.order);
    // The moved row keeps its second column.
    for (const auto& r : rows) EXPECT_EQ(r[1], std::string(1, char(r[0][0] - 'A' + 'a')));
  }
  EXPECT_FALSE(DragListMove(0, 0, -1).changed);
  EXPECT_FALSE(DragListMove(4, 7, 1).changed);
}

TEST(DragListMoveTest, OnlyTheFirstColumnTravelsWithoutAHeaderOrWithMoreThanThirtyColumns) {
  for (const int header : {0, 31}) {
    Rows rows = Letters();
    MoveDraggedRow(rows, DragListMove(4, 0, 2), header);
    EXPECT_EQ(Order(rows), "BACD");
    EXPECT_EQ(rows[1][1], "") << header;
    EXPECT_EQ(rows[0][1], "b") << header;
  }
}

}  // namespace
