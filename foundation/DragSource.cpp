#include "foundation/DragSource.h"

#ifdef KW_HAVE_GTK3
#include <gtk/gtk.h>
#endif

namespace {
wxDropSource* g_running = nullptr;
}  // namespace

wxDragResult RunDrag(wxDropSource& source, int flags) {
  wxDropSource* outer = g_running;
  g_running = &source;
  const wxDragResult result = source.DoDragDrop(flags);
  g_running = outer;
  return result;
}

bool CancelRunningDrag() {
  if (!g_running) return false;
#ifdef KW_HAVE_GTK3
  // The toolkit's loop runs while it waits for the drag's end, which a cancel brings.
  if (g_running->m_waiting && g_running->m_dragContext) gtk_drag_cancel(g_running->m_dragContext);
#endif
  return true;
}
