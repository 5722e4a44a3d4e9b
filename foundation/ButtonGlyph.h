#pragma once
// 16 x 16 pictures for small tool buttons: the desktop theme's where it has one of that size,
// else a glyph of one to three letters, so that a button never shows blank.
#include <wx/artprov.h>
#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/string.h>

// The letters bold and centred on white in colour, smaller when there are several.
wxBitmap ButtonGlyph(const wxString& text, const wxColour& colour);

// The theme's 16 x 16 picture for art, else (or for an empty id) the glyph of fallback.
wxBitmap ThemeButtonBitmap(const wxArtID& art, const wxString& fallback,
                           const wxColour& colour = *wxBLACK);
