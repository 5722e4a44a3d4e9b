/*
 * Claims the X CLIPBOARD selection on a second connection and answers conversion requests from a
 * thread of its own. The constructor does its Xlib work before starting that thread and the
 * destructor joins it before touching the display, so one thread at a time uses the connection;
 * only the atomic stop flag is written while both run.
 */
#include "tests/shell/ForeignClipboard.h"

#include <poll.h>

#include <atomic>
#include <thread>

// Last: Xlib's macros (None, Status, Bool...) must not reach other headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace kwtest {

struct ForeignClipboard::Impl {
  Display* display = nullptr;
  Window window = 0;
  Atom clipboard = 0, utf8 = 0, targets = 0;
  std::string text;
  bool owned = false;
  std::atomic<bool> stop{false};
  std::thread server;

  void Answer(const XSelectionRequestEvent& request) {
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = request.display;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    // Stays 0 for a target not offered, which tells the requestor that the conversion was refused.
    reply.property = 0;
    const Atom property = request.property ? request.property : request.target;
    if (request.target == targets) {
      const Atom list[] = {targets, utf8, XA_STRING};
      // Format 32 means an array of longs to Xlib, and Atom is one, so the list passes
      // unconverted.
      XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(list), 3);
      reply.property = property;
    } else if (request.target == utf8 || request.target == XA_STRING) {
      XChangeProperty(display, request.requestor, property, request.target, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
      reply.property = property;
    }
    // Sent after the property is written, since the requestor reads it on this event.
    XSendEvent(display, request.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
    XFlush(display);
  }

  void Serve() {
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    while (!stop) {
      // Drained before the poll: Xlib may already hold events it read from the socket, which poll
      // cannot see. The 20 ms limit lets a stop be noticed.
      while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == SelectionRequest) Answer(event.xselectionrequest);
      }
      poll(&fd, 1, 20);
    }
  }
};

ForeignClipboard::ForeignClipboard(const std::string& text) : m_impl(std::make_unique<Impl>()) {
  Impl& d = *m_impl;
  d.text = text;
  d.display = XOpenDisplay(nullptr);
  if (!d.display) return;
  d.window = XCreateSimpleWindow(d.display, DefaultRootWindow(d.display), 0, 0, 1, 1, 0, 0, 0);
  d.clipboard = XInternAtom(d.display, "CLIPBOARD", False);
  d.utf8 = XInternAtom(d.display, "UTF8_STRING", False);
  d.targets = XInternAtom(d.display, "TARGETS", False);
  XSetSelectionOwner(d.display, d.clipboard, d.window, CurrentTime);
  // XSetSelectionOwner does not report whether it succeeded, so the owner is read back.
  d.owned = XGetSelectionOwner(d.display, d.clipboard) == d.window;
  XFlush(d.display);
  d.server = std::thread([&d] { d.Serve(); });
}

ForeignClipboard::~ForeignClipboard() {
  Impl& d = *m_impl;
  d.stop = true;
  if (d.server.joinable()) d.server.join();
  if (d.display) {
    XDestroyWindow(d.display, d.window);
    XCloseDisplay(d.display);
  }
}

bool ForeignClipboard::Owned() const { return m_impl->owned; }

}  // namespace kwtest
