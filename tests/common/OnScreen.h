#pragma once
// Waits for top-level windows as the user sees them: a window manager maps, places and focuses a
// window some time after the program shows it, and GUI tests must not type, move the pointer or
// read sizes before (they still pass without a window manager).
#include <chrono>

#include <wx/gdicmn.h>

#include "tests/common/GuiTest.h"

class wxTopLevelWindow;

namespace kwtest {

// True when a window manager runs on the display (scripts/test starts one, as a person's desktop
// has): it maps, places and focuses a new top-level window some time after the program shows it.
bool HaveWindowManager();

// True once the window and its top-level window are on the screen as the user sees them: mapped
// by the server (so placed, under a window manager) and, under a window manager, holding the
// focus it hands a new window. Before that, pointer positions and sizes read from the window may
// still change, and typed keys go elsewhere.
bool IsOnScreen(wxWindow* window);
[[nodiscard]] bool WaitUntilOnScreen(wxWindow* window,
                                     std::chrono::milliseconds timeout = std::chrono::seconds(10));
// Shows the window and waits until it is on the screen.
[[nodiscard]] bool ShowOnScreen(wxTopLevelWindow* window,
                                std::chrono::milliseconds timeout = std::chrono::seconds(10));
// Moves the window's outer edge (its frame, under a window manager) to the point on the screen
// and waits until the server has it there and the window is on the screen.
[[nodiscard]] bool MoveOnScreen(wxTopLevelWindow* window, const wxPoint& to,
                                std::chrono::milliseconds timeout = std::chrono::seconds(10));
// Sets the window's outer place and size as SetSize does and waits until the server has it so.
[[nodiscard]] bool PlaceOnScreen(wxTopLevelWindow* window, const wxRect& to,
                                 std::chrono::milliseconds timeout = std::chrono::seconds(10));
// True when the focus is on the window or one of its children.
bool HasFocusWithin(wxWindow* window);
// Waits until the window is on the screen, gives it the focus and waits until it has it, so that
// typed keys reach it.
[[nodiscard]] bool FocusOnScreen(wxWindow* window,
                                 std::chrono::milliseconds timeout = std::chrono::seconds(10));


}  // namespace kwtest
