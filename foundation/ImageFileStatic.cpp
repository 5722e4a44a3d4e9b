/*
 * Paints one picture file over the parent's colour, reading it only when a paint finds nothing
 * loaded. ReadPictureFile scales the picture to the client area once, and later paints draw that
 * scaled copy from memory. A new path or client size therefore takes effect only after DropPicture
 * or another ReadPictureFile, followed by a repaint.
 */
#include "foundation/ImageFileStatic.h"

#include <wx/dcclient.h>
#include <wx/filename.h>

#include "foundation/OffscreenDC.h"
#include "foundation/RasterImage.h"

CImageFileStatic::CImageFileStatic() = default;

CImageFileStatic::CImageFileStatic(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                   const wxSize& size) {
  Create(parent, id, pos, size);
}

CImageFileStatic::~CImageFileStatic() = default;

bool CImageFileStatic::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                              const wxSize& size) {
  // OnPaint fills the whole client area itself, so the system need not erase it first, which would
  // flicker.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  if (!wxWindow::Create(parent, id, pos, size, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE))
    return false;
  Bind(wxEVT_PAINT, &CImageFileStatic::OnPaint, this);
  return true;
}

void CImageFileStatic::DropPicture() {
  m_pImage.reset();
  m_bLoaded = false;
}

void CImageFileStatic::ReadPictureFile() {
  DropPicture();
  // The object exists even when the read fails, so GetImage can return an empty picture; m_bLoaded
  // alone tells whether there is something to draw.
  m_pImage = std::make_unique<CRasterImage>();
  if (m_strPath.empty() || !wxFileName::FileExists(wxString::FromUTF8(m_strPath))) return;
  if (m_pImage->LoadFromFile(m_strPath, true) != 0) return;
  m_bLoaded = true;
  const wxSize client = GetClientSize();
  if (client.x > 0 && client.y > 0 &&
      (static_cast<int>(m_pImage->m_nWidth) != client.x ||
       static_cast<int>(m_pImage->m_nHeight) != client.y))
    m_pImage->Resize(RasterSize{client.x, client.y}, RESAMPLE_BILINEAR);
}

void CImageFileStatic::OnPaint(wxPaintEvent&) {
  wxPaintDC paintDC(this);
  COffscreenDC dc(paintDC);
  dc.SetBackground(wxBrush(GetParent() ? GetParent()->GetBackgroundColour() : *wxWHITE));
  dc.Clear();
  if (!m_bLoaded) ReadPictureFile();  // a picture that failed to load is tried at every paint
  if (m_bLoaded) m_pImage->Draw(dc, 0, 0);
  if (m_bBorder) {
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(wxRect(GetClientSize()));
  }
}
