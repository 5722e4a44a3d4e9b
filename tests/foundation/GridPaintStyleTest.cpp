/*
 * Applies the paint styles to a real property grid and compares four of its colours, before and
 * after, with those of a fresh grid.
 */
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>

#include <set>
#include <tuple>

#include "foundation/GridPaintStyle.h"
#include "tests/common/GuiTest.h"

namespace {

using Colours = std::tuple<wxUint32, wxUint32, wxUint32, wxUint32>;

Colours ColoursOf(const wxPropertyGrid& grid) {
  return {grid.GetMarginColour().GetRGB(), grid.GetCaptionBackgroundColour().GetRGB(),
          grid.GetLineColour().GetRGB(), grid.GetCellTextColour().GetRGB()};
}

// Each preference paints differently, the default and unknown styles paint as a fresh grid, and
// a style leaves nothing of the one before it.
TEST(GridPaintStyle, EachStyleHasItsOwnColoursAndDefaultRestoresTheToolkits) {
  KW_REQUIRE_DISPLAY();
  auto* frame = new wxFrame(nullptr, wxID_ANY, "grid");
  auto* grid = new wxPropertyGrid(frame, wxID_ANY);
  grid->Append(new wxPropertyCategory("Category"));
  grid->Append(new wxStringProperty("Text", "Text", "value"));
  const Colours fresh = ColoursOf(*grid);

  // Starting with the fresh colours makes insert fail for a style that changes nothing as well as
  // for one that repeats another.
  std::set<Colours> seen{fresh};
  for (int style = 2; style <= 6; ++style) {
    ApplyGridPaintStyle(*grid, style);
    EXPECT_TRUE(seen.insert(ColoursOf(*grid)).second) << "style " << style;
  }
  for (int style : {1, 0, 7, -1}) {
    // Style 5 goes first each time; otherwise a call that did nothing would pass too.
    ApplyGridPaintStyle(*grid, 5);
    ApplyGridPaintStyle(*grid, style);
    EXPECT_EQ(ColoursOf(*grid), fresh) << "style " << style;
  }
  // Destroying the frame takes the grid with it. The checks above do not return early, so this is
  // reached after a mismatch.
  frame->Destroy();
}

}  // namespace
