/*
 * Turns a style number into a set of colours and puts them on a property grid. Each call first
 * resets the grid, then asks StyleColours for the set; an empty set means that the toolkit's
 * colours stay. The manager overload passes its inner grid on to the same code.
 */
#include "foundation/GridPaintStyle.h"

#include <wx/propgrid/manager.h>
#include <wx/propgrid/propgrid.h>
#include <wx/settings.h>

namespace {

// The style table fills these by position, so a change of their order must be made in each row as
// well.
struct SGridColours {
  wxColour margin, caption, captionText, line, cell, cellText, selection;
};

SGridColours StyleColours(int style) {
  // Asked for on each call, so a style applied again takes up a changed system colour.
  const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
  switch (style) {
    case 2:  // Office 2003: blue bands
      return {wxColour(169, 199, 240), wxColour(169, 199, 240), wxColour(0, 0, 128),
              wxColour(169, 199, 240), *wxWHITE, *wxBLACK, wxColour(49, 106, 197)};
    case 3:  // Cool: pale blue with light lines
      return {wxColour(221, 231, 238), wxColour(197, 216, 241), wxColour(21, 66, 139),
              wxColour(227, 239, 255), *wxWHITE, *wxBLACK, wxColour(51, 153, 255)};
    case 4:  // Simple: white, grey lines
      return {*wxWHITE, *wxWHITE, *wxBLACK, wxColour(192, 192, 192), *wxWHITE, *wxBLACK,
              wxColour(0, 120, 215)};
    case 5:  // Delphi: the dialog face, values in navy
      return {face, face, *wxBLACK, wxColour(128, 128, 128), face, wxColour(0, 0, 128),
              wxColour(0, 0, 128)};
    case 6:  // Whidbey: beige bands
      return {wxColour(236, 233, 216), wxColour(236, 233, 216), wxColour(0, 0, 0),
              wxColour(236, 233, 216), *wxWHITE, *wxBLACK, wxColour(49, 106, 197)};
    default:
      // Style 1 and unknown numbers: invalid colours tell the caller to set nothing.
      return {};
  }
}

}  // namespace

void ApplyGridPaintStyle(wxPropertyGrid& grid, int style) {
  // Start from the toolkit's colours so that no colour of an earlier style stays behind.
  grid.ResetColours();
  const SGridColours c = StyleColours(style);
  // The margin speaks for the whole set, so each style in the table must give a valid one.
  if (!c.margin.IsOk()) {
    grid.Refresh();
    return;
  }
  grid.SetMarginColour(c.margin);
  grid.SetCaptionBackgroundColour(c.caption);
  grid.SetCaptionTextColour(c.captionText);
  grid.SetLineColour(c.line);
  grid.SetCellBackgroundColour(c.cell);
  grid.SetCellTextColour(c.cellText);
  grid.SetEmptySpaceColour(c.cell);
  grid.SetSelectionBackgroundColour(c.selection);
  grid.SetSelectionTextColour(*wxWHITE);
  grid.Refresh();
}

void ApplyGridPaintStyle(wxPropertyGridManager& grid, int style) {
  if (wxPropertyGrid* inner = grid.GetGrid()) ApplyGridPaintStyle(*inner, style);
}
