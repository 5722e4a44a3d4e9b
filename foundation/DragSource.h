#pragma once
// Drags that leave a window (files to a page, to another program) run the toolkit's own loop
// until the button is let go; the end of the session must be able to end that loop too.
#include <wx/dnd.h>

// Runs the drag as wxDropSource::DoDragDrop does; meanwhile CancelRunningDrag can end it.
wxDragResult RunDrag(wxDropSource& source, int flags);
// Ends the drag under way as Escape does (nothing is dropped); false when none runs.
bool CancelRunningDrag();
