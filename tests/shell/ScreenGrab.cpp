/*
 * Reads pixels from the X server's root window into a wxImage that tests can inspect or save. Each
 * grab opens its own display connection and closes it on return, so nothing is shared between
 * calls. The one-point read, the text check and the PNG export all go through GrabScreen and take
 * an image that is not Ok as a failed read.
 */
#include "tests/shell/ScreenGrab.h"

#include <filesystem>
#include <memory>

#include <wx/imagpng.h>
#include <wx/stdpaths.h>

// Last: Xlib's macros (None, Status, Bool...) must not reach other headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace kwtest {

wxImage GrabScreen(const wxRect& area) {
  std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
  if (!display || area.width <= 0 || area.height <= 0) return {};
  XImage* shot = XGetImage(display.get(), DefaultRootWindow(display.get()), area.x, area.y,
                           unsigned(area.width), unsigned(area.height), AllPlanes, ZPixmap);
  if (!shot) return {};
  wxImage image(area.width, area.height);
  for (int y = 0; y < area.height; ++y)
    for (int x = 0; x < area.width; ++x) {
      const unsigned long p = XGetPixel(shot, x, y);
      // The shifts rely on a 0xRRGGBB pixel layout: 0x102030 becomes red 16, green 32, blue 48.
      image.SetRGB(x, y, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
  XDestroyImage(shot);
  return image;
}

uint32_t ScreenPixelAt(const wxPoint& at) {
  const wxImage image = GrabScreen(wxRect(at, wxSize(1, 1)));
  // Real colours use only the low 24 bits, so none can equal this value.
  if (!image.IsOk()) return 0xFFFFFFFFu;
  return (uint32_t(image.GetRed(0, 0)) << 16) | (uint32_t(image.GetGreen(0, 0)) << 8) |
         image.GetBlue(0, 0);
}

bool ShowsText(wxWindow* window) {
  const wxRect r(window->GetScreenPosition(), window->GetSize());
  const wxImage img = GrabScreen(r);
  if (!img.IsOk()) return false;
  long dark = 0, light = 0;
  for (int y = 0; y < img.GetHeight(); ++y)
    for (int x = 0; x < img.GetWidth(); ++x) {
      const int sum = img.GetRed(x, y) + img.GetGreen(x, y) + img.GetBlue(x, y);
      if (sum < 250) ++dark;
      if (sum > 500) ++light;
    }
  // A 100 x 20 window has 2000 pixels, so it needs at least 6 dark and 1001 light ones.
  const long all = long(r.width) * r.height;
  return dark > 5 && light > all / 2;
}

std::string ArtifactPath(const std::string& name) {
  namespace fs = std::filesystem;
  const fs::path exe(wxStandardPaths::Get().GetExecutablePath().ToStdString());
  const fs::path dir = exe.parent_path() / "artifacts";
  std::error_code ec;
  // With the error_code overload a failure does not throw.
  fs::create_directories(dir, ec);
  return (dir / name).string();
}

bool SaveScreenArtifact(const wxRect& area, const std::string& name) {
  // wxImage takes ownership of the handler.
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  const wxImage shot = GrabScreen(area);
  return shot.IsOk() &&
         shot.SaveFile(wxString::FromUTF8(ArtifactPath(name)), wxBITMAP_TYPE_PNG);
}

}  // namespace kwtest
