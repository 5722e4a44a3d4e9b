#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>

#include "tests/common/OnScreen.h"
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif
#include <wx/app.h>
#include <wx/toplevel.h>

namespace kwtest {

bool HaveWindowManager() {
  if (!HaveDisplay()) return false;
  GdkScreen* screen = gdk_screen_get_default();
  if (!screen) return false;
#ifdef GDK_WINDOWING_X11
  if (GDK_IS_X11_SCREEN(screen))
    return g_strcmp0(gdk_x11_screen_get_window_manager_name(screen), "unknown") != 0;
#endif
  return true;  // Wayland: the compositor manages every window
}

namespace {
GtkWidget* TopWidget(wxWindow* window) {
  wxWindow* top = wxGetTopLevelParent(window);
  return top ? static_cast<GtkWidget*>(top->GetHandle()) : nullptr;
}

bool Mapped(GtkWidget* widget) {
  GdkWindow* gdk = widget ? gtk_widget_get_window(widget) : nullptr;
  // GDK clears "withdrawn" when the server reports the window mapped, which under a window
  // manager happens only once it has framed and placed it.
  return gdk && gtk_widget_get_mapped(widget) &&
         !(gdk_window_get_state(gdk) & GDK_WINDOW_STATE_WITHDRAWN) && gdk_window_is_viewable(gdk);
}

// Menus, tips and popups are placed by the program itself and never take the focus.
bool ManagedByWindowManager(GtkWidget* widget) {
  return GTK_IS_WINDOW(widget) &&
         gtk_window_get_window_type(GTK_WINDOW(widget)) == GTK_WINDOW_TOPLEVEL;
}

// A window shown without taking the focus (a tip, a note) is on the screen once it is mapped.
bool TakesFocus(GtkWidget* widget) {
  return ManagedByWindowManager(widget) && gtk_window_get_accept_focus(GTK_WINDOW(widget)) &&
         gtk_window_get_focus_on_map(GTK_WINDOW(widget));
}}  // namespace

bool IsOnScreen(wxWindow* window) {
  if (!window || !window->IsShownOnScreen()) return false;
  GtkWidget* widget = TopWidget(window);
  if (!Mapped(widget)) return false;
  if (!HaveWindowManager() || !TakesFocus(widget)) return true;
  return gtk_window_is_active(GTK_WINDOW(widget));
}

// True once the toolkit has laid the window out at the size the server gives it: a window
// manager's frame changes the size after the window is mapped.
bool SizeSettled(GtkWidget* widget) {
  GdkWindow* gdk = widget ? gtk_widget_get_window(widget) : nullptr;
  return gdk && gtk_widget_get_allocated_width(widget) == gdk_window_get_width(gdk) &&
         gtk_widget_get_allocated_height(widget) == gdk_window_get_height(gdk);
}

bool WaitUntilOnScreen(wxWindow* window, std::chrono::milliseconds timeout) {
  if (!window) return false;
  bool asked = false;
  const bool shown = WaitFor(
      [&] {
        if (IsOnScreen(window)) return true;
        // A window manager that holds the focus back from a new window (its user time is older
        // than the focused window's) still hands it over when the program asks.
        GtkWidget* widget = TopWidget(window);
        if (!asked && Mapped(widget) && TakesFocus(widget)) {
          asked = true;
          gtk_window_present(GTK_WINDOW(widget));
        }
        return false;
      },
      timeout);
  if (!shown) {
    GtkWidget* widget = TopWidget(window);
    fprintf(stderr, "kwtest: %s not on the screen: mapped %d, active %d, window manager %d\n",
            window->GetName().utf8_str().data(), int(Mapped(widget)),
            GTK_IS_WINDOW(widget) && gtk_window_is_active(GTK_WINDOW(widget)),
            int(HaveWindowManager()));
    return false;
  }
  if (!WaitFor([&] { return SizeSettled(TopWidget(window)); }, timeout)) return false;
  // The first window of a program is shown before the toolkit knows the size of a window
  // manager's frame; once it learns it, it sizes the window again. Its outer size then matches
  // the frame's (a window manager that keeps its frame to itself never gets there: go on).
  wxWindow* top = wxGetTopLevelParent(window);
  if (HaveWindowManager() && ManagedByWindowManager(TopWidget(window)) &&
      !WaitFor(
          [&] {
            GtkWidget* widget = TopWidget(window);
            GdkRectangle frame{};
            gdk_window_get_frame_extents(gtk_widget_get_window(widget), &frame);
            return SizeSettled(widget) && top->GetSize() == wxSize(frame.width, frame.height);
          },
          std::chrono::seconds(2)))
    fprintf(stderr, "kwtest: %s: the toolkit's outer size %dx%d is not its frame's\n",
            window->GetName().utf8_str().data(), top->GetSize().x, top->GetSize().y);
  // The toolkit lays out and paints at its next frame: one frame has to pass before what was
  // sized is drawn.
  if (GdkFrameClock* clock = gtk_widget_get_frame_clock(TopWidget(window))) {
    const gint64 start = gdk_frame_clock_get_frame_counter(clock);
    gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_LAYOUT);
    (void)WaitFor([&] { return gdk_frame_clock_get_frame_counter(clock) > start + 1; },
                  std::chrono::seconds(2));
  }
  for (int i = 0; i < 3; ++i) wxTheApp->Yield(true);
  return true;
}

bool ShowOnScreen(wxTopLevelWindow* window, std::chrono::milliseconds timeout) {
  if (!window) return false;
  window->Show();
  return WaitUntilOnScreen(window, timeout);
}

namespace {
void Report(wxTopLevelWindow* window, const wxRect& to) {
  GtkWidget* widget = TopWidget(window);
  GdkRectangle frame{};
  if (Mapped(widget)) gdk_window_get_frame_extents(gtk_widget_get_window(widget), &frame);
  fprintf(stderr, "kwtest: %s not placed at %d,%d %dx%d: its frame is at %d,%d %dx%d\n",
          window->GetName().utf8_str().data(), to.x, to.y, to.width, to.height, frame.x, frame.y,
          frame.width, frame.height);
}

// Waits until the server has the window's outer edge (its frame, under a window manager) at the
// point and, when a size is given, the window at that size: the size given either with the frame
// or, when the toolkit did not know the frame yet, without it.
bool WaitUntilPlaced(wxTopLevelWindow* window, const wxRect& to,
                     std::chrono::milliseconds timeout) {
  window->Raise();
  const bool placed = WaitFor(
      [&] {
        GtkWidget* widget = TopWidget(window);
        if (!Mapped(widget)) return false;
        GdkWindow* gdk = gtk_widget_get_window(widget);
        GdkRectangle frame{};
        gdk_window_get_frame_extents(gdk, &frame);
        if (frame.x != to.x || frame.y != to.y) return false;
        if (to.width <= 0) return true;
        // A window manager may round the size to its own steps by a pixel or two.
        const auto near = [](int a, int b) { return std::abs(a - b) <= 4; };
        return (near(frame.width, to.width) && near(frame.height, to.height)) ||
               (near(gdk_window_get_width(gdk), to.width) &&
                near(gdk_window_get_height(gdk), to.height));
      },
      timeout);
  if (!placed) Report(window, to);
  return placed && WaitUntilOnScreen(window, timeout);
}
}  // namespace

bool MoveOnScreen(wxTopLevelWindow* window, const wxPoint& to, std::chrono::milliseconds timeout) {
  if (!window) return false;
  window->Move(to);
  return WaitUntilPlaced(window, wxRect(to, wxSize(0, 0)), timeout);
}

bool PlaceOnScreen(wxTopLevelWindow* window, const wxRect& to, std::chrono::milliseconds timeout) {
  if (!window) return false;
  window->SetSize(to);
  return WaitUntilPlaced(window, to, timeout);
}

bool HasFocusWithin(wxWindow* window) {
  bool within = false;
  for (wxWindow* w = wxWindow::FindFocus(); w && !within; w = w->GetParent()) within = w == window;
  if (!within) return false;
  // The toolkit names a window given the focus before its top-level window is up as focused
  // already; keys reach it only once the top-level window has the focus and hands it on.
  GtkWidget* top = TopWidget(window);
  if (!GTK_IS_WINDOW(top)) return true;
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(top));
  auto* own = static_cast<GtkWidget*>(window->GetHandle());
  return IsOnScreen(window) && focus && own && (focus == own || gtk_widget_is_ancestor(focus, own));
}

bool FocusOnScreen(wxWindow* window, std::chrono::milliseconds timeout) {
  if (!WaitUntilOnScreen(window, timeout)) return false;
  window->SetFocus();
  return WaitFor([&] { return HasFocusWithin(window); }, timeout);
}

}  // namespace kwtest
