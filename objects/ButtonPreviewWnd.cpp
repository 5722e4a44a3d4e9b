/*
 * Draws one face of a loaded button file and switches faces with the mouse. OnPaint records in
 * m_rcFace where the face was drawn, and the mouse handlers test against that rectangle, so
 * nothing can be hit before the first successful paint. An empty file name marks a failed load:
 * painting then shows the message and no drag starts.
 */
#include "objects/ButtonPreviewWnd.h"

#include <wx/dcclient.h>
#include <wx/dnd.h>

#include "foundation/DragSource.h"

CButtonPreviewWnd::CButtonPreviewWnd(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                     const wxSize& size)
    : wxWindow(parent, id, pos, size, wxFULL_REPAINT_ON_RESIZE) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CButtonPreviewWnd::OnPaint, this);
  Bind(wxEVT_SIZE, &CButtonPreviewWnd::OnSize, this);
  Bind(wxEVT_MOTION, &CButtonPreviewWnd::OnMouseMove, this);
  Bind(wxEVT_LEFT_DOWN, &CButtonPreviewWnd::OnLeftDown, this);
  // The second press of a double click arrives as its own event, and without this binding it would
  // not show the pressed face.
  Bind(wxEVT_LEFT_DCLICK, &CButtonPreviewWnd::OnLeftDown, this);
  Bind(wxEVT_LEFT_UP, &CButtonPreviewWnd::OnLeftUp, this);
}

bool CButtonPreviewWnd::LoadButtonFile(const std::string& path) {
  const bool ok = m_file.Load(path);
  m_strFileName = ok ? path : std::string();
  Refresh();
  return ok;
}

void CButtonPreviewWnd::OnPaint(wxPaintEvent&) {
  wxPaintDC paintDC(this);
  CDibMemDC dc(paintDC, this);
  const wxSize client = GetClientSize();
  m_checker.Draw(dc, wxRect(client));
  dc.DestroyClippingRegion();
  if (m_strFileName.empty()) {
    dc.SetTextForeground(*wxBLACK);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.DrawText("Error loading button file.", 10, 10);
    return;
  }
  int w = 0, h = 0;
  m_file.GetImageSize(w, h);
  const wxRect fit = FitButtonFace(w, h, client.x, client.y);
  if (CRasterImage* face = m_file.GetStateImage(m_nFace, fit.width, fit.height)) {
    m_rcFace = fit;
    face->Draw(dc, fit.x, fit.y);
  }
}

void CButtonPreviewWnd::OnSize(wxSizeEvent& event) {
  event.Skip();
  Refresh();
}

void CButtonPreviewWnd::SetFace(int face) {
  if (face == m_nFace) return;
  m_nFace = face;
  Refresh();
}

void CButtonPreviewWnd::OnMouseMove(wxMouseEvent& event) {
  if (m_rcFace.Contains(event.GetPosition())) {
    // A pressed face stays pressed while the pointer moves over it.
    if (m_nFace != 1 && m_nFace != 3) SetFace(1);
    if (event.LeftIsDown() && !m_strFileName.empty()) StartDrag();
  } else if (m_nFace != 0) {
    SetFace(0);
  }
}

void CButtonPreviewWnd::OnLeftDown(wxMouseEvent& event) {
  SetFace(m_rcFace.Contains(event.GetPosition()) ? 3 : 0);
  event.Skip();
}

void CButtonPreviewWnd::OnLeftUp(wxMouseEvent& event) {
  SetFace(m_rcFace.Contains(event.GetPosition()) ? 1 : 0);
}

void CButtonPreviewWnd::StartDrag() {
  if (m_bDragging) return;
  // A drag can process further mouse events before it returns, and the flag keeps them from
  // starting a second one.
  m_bDragging = true;
  wxFileDataObject data;
  data.AddFile(wxString::FromUTF8(m_strFileName));
  const wxPoint at = RunFileDrag(data, wxDrag_CopyOnly);
  m_bDragging = false;
  // The drag may consume the button release, so OnLeftUp cannot be relied on to reset the face. It
  // is chosen from where the pointer ended up.
  SetFace(m_rcFace.Contains(at) ? 1 : 0);
}

wxPoint CButtonPreviewWnd::RunFileDrag(wxDataObject& data, int flags) {
  wxDropSource source(data, this);
  (void)RunDrag(source, flags);
  return ScreenToClient(wxGetMousePosition());
}
