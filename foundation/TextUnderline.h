#pragma once
// Marks words of an edit with the toolkit's error underline (the red wave that spelling checks
// draw). Multi-line edits take it as a text style; single-line GTK entries, which take no
// styles, get it as attributes of their text layout.
#include <cstddef>
#include <utility>
#include <vector>

class wxTextCtrl;

// Replaces the marks of the edit by the ranges given as byte offset and length in its UTF-8
// text (GetValue). False when the edit cannot show them.
bool UnderlineTextRanges(wxTextCtrl& edit,
                         const std::vector<std::pair<std::size_t, std::size_t>>& ranges);
