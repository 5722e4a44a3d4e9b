#pragma once
// Drives the pointer through XTest on a display connection of its own, so that it can run on a
// thread while the program sits in a drag's own event loop.
#include <wx/gdicmn.h>

namespace kwtest {
// Presses the left button at start, moves to end in steps and releases it there. Where the
// display has XFixes, the release waits until the toolkit's drag has begun (and the pointer has
// passed over end again for it), and the return until the drag has ended.
void DragPointer(const wxPoint& start, const wxPoint& end);
}  // namespace kwtest
