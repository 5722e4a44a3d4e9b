#pragma once
// What the display shows, read with XGetImage. wxScreenDC on GTK 3 keeps the first picture it
// read of the root window, so later reads in the same process would see stale content.
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/window.h>

#include <cstdint>
#include <string>

namespace kwtest {

// The screen area as an image; an empty image when the display cannot be read.
wxImage GrabScreen(const wxRect& area);
// 0xRRGGBB of one screen point; 0xFFFFFFFF when the display cannot be read.
uint32_t ScreenPixelAt(const wxPoint& at);
// True when the window's area on screen shows dark text on a light ground: neither the blank
// ground of an undrawn label nor the black of a window not yet mapped.
bool ShowsText(wxWindow* window);
// Where a test leaves a picture for review: artifacts/<name> beside the test program, the
// folder made on first use.
std::string ArtifactPath(const std::string& name);
// Grabs the screen area and leaves it as the PNG artifacts/<name>; false when the display
// could not be read or the file not written.
bool SaveScreenArtifact(const wxRect& area, const std::string& name);

}  // namespace kwtest
