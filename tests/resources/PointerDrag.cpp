#include "tests/resources/PointerDrag.h"

#include <chrono>
#include <thread>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace kwtest {

void DragPointer(const wxPoint& start, const wxPoint& end) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return;
  // Each step must reach the toolkit before the next: a drag starts only after motion.
  const auto step = [display] {
    XFlush(display);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  };
  XTestFakeMotionEvent(display, -1, start.x, start.y, 0);
  step();
  XTestFakeButtonEvent(display, 1, True, 0);
  step();
  for (int i = 1; i <= 20; ++i) {
    const wxPoint p = start + (end - start) * i / 20;
    XTestFakeMotionEvent(display, -1, p.x, p.y, 0);
    step();
  }
  XTestFakeButtonEvent(display, 1, False, 0);
  step();
  XCloseDisplay(display);
}

}  // namespace kwtest
