/*
 * Turns a PageIcon value into a small bitmap and puts it on a button with a tooltip. The pictures
 * are theme art, coloured letters or, for MatchColors, a drawing made here.
 */
#include "properties/pages/PageIcons.h"

#include <wx/dcmemory.h>

#include "foundation/ButtonGlyph.h"

namespace {

wxBitmap ColourSquares() {
  wxBitmap bitmap(16, 16, 32);
  wxMemoryDC dc(bitmap);
  dc.SetBackground(wxBrush(wxColour(255, 255, 255)));
  dc.Clear();
  const wxColour colours[] = {wxColour(200, 30, 30), wxColour(30, 140, 30), wxColour(30, 60, 200)};
  // The corners fall at 1, 6 and 11 while the side is 7, so the second square covers columns 6 and
  // 7 of the first and later colours lie on top.
  for (int i = 0; i < 3; ++i) {
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(wxBrush(colours[i]));
    dc.DrawRectangle(1 + i * 5, 1 + i * 5, 7, 7);
  }
  // The bitmap must leave the DC before it is returned, as one still selected there cannot be used
  // freely elsewhere.
  dc.SelectObject(wxNullBitmap);
  return bitmap;
}

}  // namespace

wxBitmap PageIconBitmap(PageIcon icon) {
  switch (icon) {
    case PageIcon::Browse: return ThemeButtonBitmap(wxART_FILE_OPEN, "...");
    case PageIcon::Font: return ButtonGlyph("F", wxColour(0, 0, 160));
    case PageIcon::Spell: return ButtonGlyph("abc", wxColour(160, 0, 0));
    case PageIcon::MatchColors: return ColourSquares();
    case PageIcon::Add: return ThemeButtonBitmap(wxART_PLUS, "+");
    case PageIcon::Delete: return ThemeButtonBitmap(wxART_DELETE, "x");
    case PageIcon::Properties: return ThemeButtonBitmap(wxART_EDIT, "P");
    case PageIcon::Up: return ThemeButtonBitmap(wxART_GO_UP, "^");
    case PageIcon::Down: return ThemeButtonBitmap(wxART_GO_DOWN, "v");
    case PageIcon::Left: return ThemeButtonBitmap(wxART_GO_BACK, "<");
    case PageIcon::Right: return ThemeButtonBitmap(wxART_GO_FORWARD, ">");
    case PageIcon::SortAscending: return ButtonGlyph("AZ", wxColour(0, 90, 0));
    case PageIcon::SortDescending: return ButtonGlyph("ZA", wxColour(90, 0, 0));
    case PageIcon::Save: return ThemeButtonBitmap(wxART_FILE_SAVE, "S");
    case PageIcon::Load: return ThemeButtonBitmap(wxART_FILE_OPEN, "L");
    case PageIcon::Print: return ThemeButtonBitmap(wxART_PRINT, "P");
    case PageIcon::About: return ThemeButtonBitmap(wxART_INFORMATION, "i");
  }
  // Reached only by a value outside the enumerators, since each of them returns above.
  return ButtonGlyph("?", *wxBLACK);
}

// The parent window owns the button and deletes it, so callers must not free it.
wxBitmapButton* MakeIconButton(wxWindow* parent, int id, PageIcon icon, const wxString& tooltip) {
  auto* button = new wxBitmapButton(parent, id, PageIconBitmap(icon));
  button->SetToolTip(tooltip);
  return button;
}
