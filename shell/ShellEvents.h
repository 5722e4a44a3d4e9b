#pragma once
// The frame's private events: what other windows and the worker threads post to it.
#include <wx/event.h>

// Start-up action (the design view's first paint posts it with int 1, File New with 0).
wxDECLARE_EVENT(KW_EVT_STARTUP_ACTION, wxThreadEvent);
// Something changed below the project's resource folder (the folder-watch thread).
wxDECLARE_EVENT(KW_EVT_FOLDER_CHANGED, wxThreadEvent);
// The project-size thread finished a count; the payload is the size in megabytes (double).
wxDECLARE_EVENT(KW_EVT_PROJECT_SIZE, wxThreadEvent);
// A page tab was clicked; the int is the page index.
wxDECLARE_EVENT(KW_EVT_PAGE_CHOSEN, wxThreadEvent);
// A page's selection or contents changed: the payload is the page (void*), the int the mode.
wxDECLARE_EVENT(KW_EVT_REFRESH_PANES, wxThreadEvent);
