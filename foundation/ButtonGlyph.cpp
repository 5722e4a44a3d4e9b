/*
 * Draws a short text into a 16 x 16 bitmap, which also stands in when the theme's picture cannot
 * be used.
 */
#include "foundation/ButtonGlyph.h"

#include <wx/dcmemory.h>

wxBitmap ButtonGlyph(const wxString& text, const wxColour& colour) {
  wxBitmap bitmap(16, 16, 32);
  bitmap.UseAlpha();
  {
    // The inner scope ends the DC's life before the return, because a bitmap should not be used
    // elsewhere while it is selected into a memory DC.
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(wxColour(255, 255, 255)));
    dc.Clear();
    dc.SetFont(wxFontInfo(text.length() > 1 ? 6 : 9).Bold().Family(wxFONTFAMILY_SWISS));
    dc.SetTextForeground(colour);
    const wxSize extent = dc.GetTextExtent(text);
    dc.DrawText(text, (16 - extent.x) / 2, (16 - extent.y) / 2);
  }
  return bitmap;
}

wxBitmap ThemeButtonBitmap(const wxArtID& art, const wxString& fallback, const wxColour& colour) {
  if (art.empty()) return ButtonGlyph(fallback, colour);
  // A theme may answer with a picture of another size, which would stretch the button.
  const wxBitmap b = wxArtProvider::GetBitmap(art, wxART_BUTTON, wxSize(16, 16));
  return b.IsOk() && b.GetWidth() == 16 ? b : ButtonGlyph(fallback, colour);
}
