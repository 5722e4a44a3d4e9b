#pragma once
// The small icon buttons of the property pages and their dialogs (16 by 16, with a tooltip).
#include <wx/bmpbuttn.h>

enum class PageIcon {
  Browse, Font, Spell, MatchColors, Add, Delete, Properties, Up, Down, Left, Right,
  SortAscending, SortDescending, Save, Load, Print, About
};

wxBitmap PageIconBitmap(PageIcon icon);
wxBitmapButton* MakeIconButton(wxWindow* parent, int id, PageIcon icon, const wxString& tooltip);
