#include <gtest/gtest.h>

#include <wx/defs.h>

#include "resources/ShellGridView.h"

namespace {

// 10 rows in cells of 100 x 20 in a 350 x 70 window: icon views hold 3 to a line (4 lines),
// the list view 3 to a column (4 columns), 3 whole units on screen.
CShellGridLayout Grid(bool columns, int count = 10) {
  CShellGridLayout grid;
  grid.Update(columns, 100, 20, count, wxSize(350, 70));
  return grid;
}

TEST(ShellListGridLayoutTest, LinesWrapAtTheWidthAndColumnsFillTheHeight) {
  const CShellGridLayout lines = Grid(false), columns = Grid(true);
  EXPECT_EQ(lines.PerUnit(), 3);
  EXPECT_EQ(lines.Units(), 4);
  EXPECT_EQ(lines.CellRect(4), wxRect(100, 20, 100, 20));
  EXPECT_EQ(columns.PerUnit(), 3);
  EXPECT_EQ(columns.Units(), 4);
  // Row 4 is the second of the second column: names flow down, then to the right.
  EXPECT_EQ(columns.CellRect(4), wxRect(100, 20, 100, 20));
  EXPECT_EQ(columns.CellRect(3), wxRect(100, 0, 100, 20));
  EXPECT_EQ(lines.CellRect(3), wxRect(0, 20, 100, 20));
  for (const CShellGridLayout* g : {&lines, &columns})
    for (int row = 0; row < g->Count(); ++row)
      EXPECT_EQ(g->RowAt(g->CellRect(row).GetPosition() + wxPoint(50, 10)), row) << row;
  // Past the last row, past the last whole cell of a line, and before the origin: no row.
  EXPECT_EQ(lines.RowAt(wxPoint(150, 70)), -1);
  EXPECT_EQ(lines.RowAt(wxPoint(320, 5)), -1);
  EXPECT_EQ(columns.RowAt(wxPoint(5, 65)), -1);
  EXPECT_EQ(columns.RowAt(wxPoint(-1, 5)), -1);
  // A window smaller than one cell still holds one.
  CShellGridLayout tiny;
  tiny.Update(true, 100, 20, 5, wxSize(10, 5));
  EXPECT_EQ(tiny.PerUnit(), 1);
  EXPECT_EQ(tiny.Units(), 5);
}

TEST(ShellListGridLayoutTest, KeysStepAlongAndAcrossAndStopAtTheEdges) {
  struct Case {
    bool columns;
    int from, key, to;
  } cases[] = {
      // Icon views: left/right along a line, up/down by a line.
      {false, 4, WXK_RIGHT, 5}, {false, 4, WXK_LEFT, 3}, {false, 4, WXK_DOWN, 7},
      {false, 4, WXK_UP, 1}, {false, 1, WXK_UP, 1}, {false, 0, WXK_LEFT, 0},
      {false, 9, WXK_RIGHT, 9},
      // Down into the short last line lands on its last row; from it, nowhere.
      {false, 8, WXK_DOWN, 9}, {false, 9, WXK_DOWN, 9},
      // List view: up/down in a column, left/right by a column.
      {true, 4, WXK_DOWN, 5}, {true, 4, WXK_UP, 3}, {true, 4, WXK_RIGHT, 7},
      {true, 4, WXK_LEFT, 1}, {true, 1, WXK_LEFT, 1}, {true, 8, WXK_RIGHT, 9},
      {true, 9, WXK_DOWN, 9},
      // Home, End and pages (3 units a page) in both.
      {false, 5, WXK_HOME, 0}, {true, 5, WXK_END, 9}, {false, 0, WXK_PAGEDOWN, 9},
      {true, 9, WXK_PAGEUP, 0}, {true, 1, WXK_PAGEDOWN, 9},
      // Nothing focused: the first row.
      {true, -1, WXK_DOWN, 0}, {false, -1, WXK_END, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Grid(c.columns).Step(c.from, c.key), c.to)
        << (c.columns ? "columns " : "lines ") << c.from << " key " << c.key;
  EXPECT_EQ(Grid(true, 0).Step(-1, WXK_DOWN), -1);
}

TEST(ShellListGridLayoutTest, ScrollingBringsARowWholeOnScreenAndNoFurther) {
  const CShellGridLayout grid = Grid(true, 30);  // 10 columns, 3 on screen
  EXPECT_EQ(grid.MaxFirst(), 7);
  EXPECT_EQ(grid.ScrollFor(4, 0), 0);    // column 1: shown
  EXPECT_EQ(grid.ScrollFor(29, 0), 7);   // the last column at the right edge
  EXPECT_EQ(grid.ScrollFor(3, 5), 1);    // back to the left
  EXPECT_EQ(grid.ScrollFor(40, 5), 5);   // no such row
}

}  // namespace
