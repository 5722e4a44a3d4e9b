#include "properties/pages/PageIcons.h"

#include <wx/artprov.h>
#include <wx/dcmemory.h>

namespace {

// A glyph drawn when the desktop theme has no fitting icon.
wxBitmap Glyph(const wxString& text, const wxColour& colour) {
  wxBitmap bitmap(16, 16, 32);
  bitmap.UseAlpha();
  wxMemoryDC dc(bitmap);
  dc.SetBackground(wxBrush(wxColour(255, 255, 255)));
  dc.Clear();
  dc.SetFont(wxFontInfo(text.length() > 1 ? 6 : 9).Bold().Family(wxFONTFAMILY_SWISS));
  dc.SetTextForeground(colour);
  const wxSize extent = dc.GetTextExtent(text);
  dc.DrawText(text, (16 - extent.x) / 2, (16 - extent.y) / 2);
  dc.SelectObject(wxNullBitmap);
  return bitmap;
}

wxBitmap ColourSquares() {
  wxBitmap bitmap(16, 16, 32);
  wxMemoryDC dc(bitmap);
  dc.SetBackground(wxBrush(wxColour(255, 255, 255)));
  dc.Clear();
  const wxColour colours[] = {wxColour(200, 30, 30), wxColour(30, 140, 30), wxColour(30, 60, 200)};
  for (int i = 0; i < 3; ++i) {
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(wxBrush(colours[i]));
    dc.DrawRectangle(1 + i * 5, 1 + i * 5, 7, 7);
  }
  dc.SelectObject(wxNullBitmap);
  return bitmap;
}

wxBitmap Art(const wxArtID& id, const wxString& fallback) {
  wxBitmap b = wxArtProvider::GetBitmap(id, wxART_BUTTON, wxSize(16, 16));
  return b.IsOk() ? b : Glyph(fallback, *wxBLACK);
}

}  // namespace

wxBitmap PageIconBitmap(PageIcon icon) {
  switch (icon) {
    case PageIcon::Browse: return Art(wxART_FILE_OPEN, "...");
    case PageIcon::Font: return Glyph("F", wxColour(0, 0, 160));
    case PageIcon::Spell: return Glyph("abc", wxColour(160, 0, 0));
    case PageIcon::MatchColors: return ColourSquares();
    case PageIcon::Add: return Art(wxART_PLUS, "+");
    case PageIcon::Delete: return Art(wxART_DELETE, "x");
    case PageIcon::Properties: return Art(wxART_EDIT, "P");
    case PageIcon::Up: return Art(wxART_GO_UP, "^");
    case PageIcon::Down: return Art(wxART_GO_DOWN, "v");
    case PageIcon::Left: return Art(wxART_GO_BACK, "<");
    case PageIcon::Right: return Art(wxART_GO_FORWARD, ">");
    case PageIcon::SortAscending: return Glyph("AZ", wxColour(0, 90, 0));
    case PageIcon::SortDescending: return Glyph("ZA", wxColour(90, 0, 0));
    case PageIcon::Save: return Art(wxART_FILE_SAVE, "S");
    case PageIcon::Load: return Art(wxART_FILE_OPEN, "L");
    case PageIcon::Print: return Art(wxART_PRINT, "P");
    case PageIcon::About: return Art(wxART_INFORMATION, "i");
  }
  return Glyph("?", *wxBLACK);
}

wxBitmapButton* MakeIconButton(wxWindow* parent, int id, PageIcon icon, const wxString& tooltip) {
  auto* button = new wxBitmapButton(parent, id, PageIconBitmap(icon));
  button->SetToolTip(tooltip);
  return button;
}
