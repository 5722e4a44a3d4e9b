#include "foundation/SkinnedWindow.h"

#include <memory>

#include <wx/cursor.h>
#include <wx/dcbuffer.h>

#include "foundation/RasterImage.h"

void BindSkinnedWindow(wxWindow& window, const CRasterImage& background) {
  wxWindow* w = &window;
  w->Bind(wxEVT_PAINT, [w, &background](wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(w);
    if (background.IsEmpty()) {
      dc.SetBackground(wxBrush(wxColour(40, 60, 90)));
      dc.Clear();
      return;
    }
    background.Draw(dc, 0, 0);
  });
  struct SDrag {
    bool active = false;
    wxPoint start;
  };
  auto drag = std::make_shared<SDrag>();
  w->Bind(wxEVT_LEFT_DOWN, [w, drag](wxMouseEvent& event) {
    drag->active = true;
    drag->start = event.GetPosition();
    w->CaptureMouse();
    w->SetCursor(wxCursor(wxCURSOR_SIZING));
  });
  w->Bind(wxEVT_MOTION, [w, drag](wxMouseEvent& event) {
    if (!drag->active || !event.LeftIsDown()) return;
    w->Move(w->GetPosition() + event.GetPosition() - drag->start);
  });
  w->Bind(wxEVT_LEFT_UP, [w, drag](wxMouseEvent&) {
    if (!drag->active) return;
    drag->active = false;
    if (w->HasCapture()) w->ReleaseMouse();
    w->SetCursor(wxNullCursor);
  });
  w->Bind(wxEVT_MOUSE_CAPTURE_LOST, [drag](wxMouseCaptureLostEvent&) { drag->active = false; });
}
