#pragma once
// The property grids' paint styles, as the preferences name them: 1 "Default", 2 "Office 2003",
// 3 "Cool", 4 "Simple", 5 "Delphi", 6 "Whidbey". Each is a set of grid colours; a style outside
// that range paints as the default.
class wxPropertyGrid;
class wxPropertyGridManager;

void ApplyGridPaintStyle(wxPropertyGrid& grid, int style);
void ApplyGridPaintStyle(wxPropertyGridManager& grid, int style);
