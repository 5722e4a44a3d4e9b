#pragma once
// What the display shows, read with XGetImage. wxScreenDC on GTK 3 keeps the first picture it
// read of the root window, so later reads in the same process would see stale content.
#include <wx/gdicmn.h>
#include <wx/image.h>

#include <cstdint>

namespace kwtest {

// The screen area as an image; an empty image when the display cannot be read.
wxImage GrabScreen(const wxRect& area);
// 0xRRGGBB of one screen point; 0xFFFFFFFF when the display cannot be read.
uint32_t ScreenPixelAt(const wxPoint& at);

}  // namespace kwtest
