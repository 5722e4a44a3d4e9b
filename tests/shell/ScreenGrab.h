#pragma once
// What the display shows, read with XGetImage. wxScreenDC on GTK 3 keeps the first picture it
// read of the root window, so later reads in the same process would see stale content.
#include <cstdint>
#include <memory>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <wx/gdicmn.h>
#include <wx/image.h>

namespace kwtest {

// The screen area as an image; an empty image when the display cannot be read.
inline wxImage GrabScreen(const wxRect& area) {
  std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
  if (!display || area.width <= 0 || area.height <= 0) return {};
  XImage* shot = XGetImage(display.get(), DefaultRootWindow(display.get()), area.x, area.y,
                           unsigned(area.width), unsigned(area.height), AllPlanes, ZPixmap);
  if (!shot) return {};
  wxImage image(area.width, area.height);
  for (int y = 0; y < area.height; ++y)
    for (int x = 0; x < area.width; ++x) {
      const unsigned long p = XGetPixel(shot, x, y);
      image.SetRGB(x, y, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
  XDestroyImage(shot);
  return image;
}

// 0xRRGGBB of one screen point.
inline uint32_t ScreenPixelAt(const wxPoint& at) {
  const wxImage image = GrabScreen(wxRect(at, wxSize(1, 1)));
  if (!image.IsOk()) return 0xFFFFFFFFu;
  return (uint32_t(image.GetRed(0, 0)) << 16) | (uint32_t(image.GetGreen(0, 0)) << 8) |
         image.GetBlue(0, 0);
}

}  // namespace kwtest
