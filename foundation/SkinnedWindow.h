#pragma once
// The look and move of the program's borderless skinned windows (Welcome, New Project): the
// background picture painted as is, and a drag anywhere on the window moving it.
#include <wx/window.h>

class CRasterImage;

// Binds paint, left-button drag and capture loss on `window`; `background` must outlive it.
void BindSkinnedWindow(wxWindow& window, const CRasterImage& background);
