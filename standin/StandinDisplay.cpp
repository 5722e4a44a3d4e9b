// Kept apart from the toolkit's headers: Xlib's macros (None, Status, Bool) clash with them.
#include <X11/Xlib.h>

#include <cstdlib>

bool CanOpenDisplay() {
  // GTK ends the process on a display it cannot open; ask the display server first.
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (wayland && *wayland) return true;
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return false;
  Display* display = XOpenDisplay(name);
  if (!display) return false;
  XCloseDisplay(display);
  return true;
}
