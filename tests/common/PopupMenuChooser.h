#pragma once
// Chooses from the next popup menu as a person does: once the toolkit shows the menu, the
// pointer rests on the item of the command and Enter chooses it; a menu without that command
// enabled is closed with Escape. What the menu held when it opened stays for the test to read.
// The menu comes up from a real right-click, inside the toolkit's own menu loop, so the chooser
// works from a timer and an event filter, not from the test's code.
#include <chrono>
#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <wx/event.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "foundation/MenuIds.h"

namespace kwtest {

struct SPopupItem {
  int command;  // the command number, mapped back from the item's toolkit id
  std::string label;
  bool enabled;
};

class CPopupMenuChooser : public wxEventFilter {
 public:
  // command: the command number to choose; 0 closes the menu with Escape.
  explicit CPopupMenuChooser(int command) : m_command(command) {
    wxEvtHandler::AddFilter(this);
    m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Step(); });
  }
  ~CPopupMenuChooser() override {
    m_timer.Stop();
    wxEvtHandler::RemoveFilter(this);
  }
  CPopupMenuChooser(const CPopupMenuChooser&) = delete;
  CPopupMenuChooser& operator=(const CPopupMenuChooser&) = delete;

  int FilterEvent(wxEvent& event) override {
    const wxEventType type = event.GetEventType();
    if (type != wxEVT_MENU_OPEN && type != wxEVT_MENU_CLOSE) return Event_Skip;
    auto& e = static_cast<wxMenuEvent&>(event);
    if (type == wxEVT_MENU_OPEN && e.IsPopup() && e.GetMenu() && !m_menu && !closed) {
      m_menu = e.GetMenu();
      opened = true;
      for (const wxMenuItem* item : m_menu->GetMenuItems())
        if (!item->IsSeparator())
          items.push_back({FromWxId(item->GetId()), item->GetItemLabelText().ToStdString(),
                           item->IsEnabled()});
      m_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      m_timer.Start(20);
    } else if (type == wxEVT_MENU_CLOSE && m_menu && e.GetMenu() == m_menu) {
      closed = true;
      m_menu = nullptr;
      m_timer.Stop();
    }
    return Event_Skip;
  }

  // Whether the menu shows the command, enabled or not.
  const SPopupItem* Find(int command) const {
    for (const SPopupItem& item : items)
      if (item.command == command) return &item;
    return nullptr;
  }
  std::vector<int> Commands() const {
    std::vector<int> out;
    for (const SPopupItem& item : items) out.push_back(item.command);
    return out;
  }

  bool opened = false;
  bool closed = false;
  bool chose = false;      // Enter went to the command's item
  bool timedOut = false;   // the item never took the pointer: Escape closed the menu
  std::vector<SPopupItem> items;

 private:
  void Step() {
    if (!m_menu) return m_timer.Stop();
    wxUIActionSimulator sim;
    // A menu still up long after its key went is closed, so that no test hangs in it.
    if (m_done) {
      if (std::chrono::steady_clock::now() > m_deadline + std::chrono::seconds(2)) {
        m_deadline = std::chrono::steady_clock::now();
        sim.Char(WXK_ESCAPE);
      }
      return;
    }
    wxMenuItem* item = m_command ? m_menu->FindItem(ToWxId(m_command)) : nullptr;
    if (!item || !item->IsEnabled() || std::chrono::steady_clock::now() > m_deadline) {
      timedOut = item && item->IsEnabled();
      m_done = true;
      sim.Char(WXK_ESCAPE);
      return;
    }
    GtkWidget* widget = item->GetMenuItem();
    GtkWidget* shell = widget ? gtk_widget_get_parent(widget) : nullptr;
    if (!widget || !GTK_IS_MENU_SHELL(shell) || !gtk_widget_get_mapped(widget)) return;
    if (gtk_menu_shell_get_selected_item(GTK_MENU_SHELL(shell)) == widget) {
      m_done = chose = true;
      sim.Char(WXK_RETURN);
      return;
    }
    GdkWindow* window = gtk_widget_get_window(widget);
    if (!window) return;
    GtkAllocation at;
    gtk_widget_get_allocation(widget, &at);
    int x = 0, y = 0;
    gdk_window_get_origin(window, &x, &y);
    const wxPoint centre(x + at.x + at.width / 2, y + at.y + at.height / 2);
    // A pointer that already rests there moves by a pixel, for the menu to see it move.
    if (centre != m_pointedAt || ++m_waits % 10 == 0) {
      m_pointedAt = centre;
      sim.MouseMove(centre + wxPoint(m_waits % 20 == 10 ? 1 : 0, 0));
    }
  }

  int m_command;
  wxMenu* m_menu = nullptr;
  bool m_done = false;
  wxPoint m_pointedAt = wxDefaultPosition;
  int m_waits = 0;
  wxTimer m_timer;
  std::chrono::steady_clock::time_point m_deadline;
};

}  // namespace kwtest
