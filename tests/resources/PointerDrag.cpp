#include "tests/resources/PointerDrag.h"

#include <chrono>
#include <thread>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>

namespace kwtest {

namespace {
using Clock = std::chrono::steady_clock;

// A toolkit drag takes the XdndSelection when it starts and gives it up when it ends: the one
// sign of a drag that another connection to the display can see.
class DragWatch {
 public:
  explicit DragWatch(Display* display) : display_(display) {
    int error = 0;
    if (!XFixesQueryExtension(display, &event_, &error)) return;
    XFixesSelectSelectionInput(display, DefaultRootWindow(display),
                               XInternAtom(display, "XdndSelection", False),
                               XFixesSetSelectionOwnerNotifyMask);
    XSync(display, False);
    usable_ = true;
  }
  // Takes the notices that have arrived; true once the selection has an owner.
  bool Started() {
    Take();
    return started_;
  }
  bool Ended() {
    Take();
    return ended_;
  }
  bool Usable() const { return usable_; }

 private:
  void Take() {
    while (usable_ && XPending(display_)) {
      XEvent e;
      XNextEvent(display_, &e);
      if (e.type != event_ + XFixesSelectionNotify) continue;
      const auto& notice = reinterpret_cast<const XFixesSelectionNotifyEvent&>(e);
      if (notice.owner != None)
        started_ = true;
      else if (started_)
        ended_ = true;
    }
  }

  Display* display_;
  int event_ = 0;
  bool usable_ = false, started_ = false, ended_ = false;
};

// Waits until done() holds, for at most the given time.
template <class Done>
void WaitUntil(Done done, std::chrono::milliseconds most) {
  const auto deadline = Clock::now() + most;
  while (!done() && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}
}  // namespace

void DragPointer(const wxPoint& start, const wxPoint& end) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return;
  DragWatch drag(display);
  // Each step must reach the toolkit before the next: a drag starts only after motion.
  const auto step = [display] {
    XFlush(display);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  };
  const auto path = [&](const wxPoint& from, const wxPoint& to, int steps) {
    for (int i = 1; i <= steps; ++i) {
      const wxPoint p = from + (to - from) * i / steps;
      XTestFakeMotionEvent(display, -1, p.x, p.y, 0);
      step();
    }
  };
  XTestFakeMotionEvent(display, -1, start.x, start.y, 0);
  step();
  XTestFakeButtonEvent(display, 1, True, 0);
  step();
  path(start, end, 20);
  if (drag.Usable()) {
    // A busy program takes the motion that queued up while it was busy as one move, and a list
    // starts its drag only after a few moves: the pointer goes on moving until the drag has
    // begun. What went before the drag's own grab reached the list, not the drag, so the
    // pointer then passes over the target again for the drag to see it.
    const wxPoint aside(end.x - 10, end.y);
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!drag.Started() && Clock::now() < deadline) {
      path(end, aside, 2);
      path(aside, end, 2);
    }
    path(end, aside, 5);
    path(aside, end, 5);
  }
  XTestFakeButtonEvent(display, 1, False, 0);
  step();
  if (drag.Usable()) WaitUntil([&] { return drag.Ended(); }, std::chrono::seconds(10));
  XCloseDisplay(display);
}

}  // namespace kwtest
