#pragma once
// Which menu of a frame's menu bar the keyboard opened, and whether it is still open: the
// menu-key tests open each menu and close it again before the next.
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include "tests/common/GuiTest.h"

namespace kwtest {

struct SMenuBarWatch {
  explicit SMenuBarWatch(wxFrame* frame) : bar(frame->GetMenuBar()) {
    frame->Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& e) {
      e.Skip();
      if (e.IsPopup() || !bar) return;
      for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        if (e.GetMenu() == bar->GetMenu(i)) opened = e.GetMenu(), open = true;
    });
    frame->Bind(wxEVT_MENU_CLOSE, [this](wxMenuEvent& e) {
      e.Skip();
      if (e.GetMenu() == opened) open = false;
    });
  }
  // Escape, and true once the menu that opened has closed.
  bool Close(wxUIActionSimulator& sim) {
    sim.Char(WXK_ESCAPE);
    return WaitFor([this] { return !open; });
  }

  wxMenuBar* bar;
  wxMenu* opened = nullptr;
  bool open = false;
};

}  // namespace kwtest
