#pragma once
// Drives the pointer through XTest on a display connection of its own, so that it can run on a
// thread while the program sits in a drag's own event loop.
#include <wx/gdicmn.h>

namespace kwtest {
// Presses the left button at start, moves to end in steps and releases it there.
void DragPointer(const wxPoint& start, const wxPoint& end);
}  // namespace kwtest
