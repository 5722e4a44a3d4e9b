#include "foundation/OffscreenDC.h"

#include <algorithm>

#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/pen.h>

namespace {

wxRect TargetArea(wxDC& target, const wxRect* area) {
  if (area) return *area;
  wxCoord x = 0, y = 0, w = 0, h = 0;
  target.GetClippingBox(&x, &y, &w, &h);
  if (w > 0 && h > 0) return wxRect(x, y, w, h);
  // No clipping: the whole target, in its logical coordinates.
  const wxSize size = target.GetSize();
  return wxRect(target.DeviceToLogicalX(0), target.DeviceToLogicalY(0),
                target.DeviceToLogicalXRel(size.x), target.DeviceToLogicalYRel(size.y));
}

}  // namespace

COffscreenDC::COffscreenDC(wxDC& target) : COffscreenDC(target, nullptr, -1) {}

COffscreenDC::COffscreenDC(wxDC& target, const wxRect* area, int depth, wxBitmap* kept,
                           const wxRect* covered)
    : m_target(target), m_rcArea(TargetArea(target, area)) {
  // The buffer has the area's device size; the memory DC shares the target's scale and maps
  // the area's top-left logical corner to its own origin, so paint code keeps its coordinates.
  const int devW = std::max(1, target.LogicalToDeviceXRel(m_rcArea.width));
  const int devH = std::max(1, target.LogicalToDeviceYRel(m_rcArea.height));
  m_deviceSize = wxSize(devW, devH);
  if (kept) {
    m_pBuffer = kept;
    // Grown to hold both the old and the new area, so that areas of changing shapes settle
    // on one buffer.
    if (!kept->IsOk() || kept->GetWidth() < devW || kept->GetHeight() < devH) {
      const int w = kept->IsOk() ? std::max(devW, kept->GetWidth()) : devW;
      const int h = kept->IsOk() ? std::max(devH, kept->GetHeight()) : devH;
      *kept = wxBitmap();
      kept->Create(w, h, depth);
    }
  } else if (depth > 0) {
    m_bitmap.Create(devW, devH, depth);
  } else {
    m_bitmap.Create(devW, devH, target);
  }
  if (m_pBuffer->IsOk()) SelectObject(*m_pBuffer);
  double sx = 1, sy = 1;
  target.GetUserScale(&sx, &sy);
  SetUserScale(sx, sy);
  SetLogicalOrigin(m_rcArea.x, m_rcArea.y);
  SetFont(target.GetFont());
  SetTextForeground(target.GetTextForeground());
  SetTextBackground(target.GetTextBackground());

  wxColour bk = target.GetTextBackground();
  if (!bk.IsOk()) bk = *wxWHITE;
  SetBrush(wxBrush(bk));
  SetPen(*wxTRANSPARENT_PEN);
  // A frame of a large buffer is mostly filling and copying memory: what the caller covers is
  // not filled twice.
  const wxRect hole = covered ? covered->Intersect(m_rcArea) : wxRect();
  if (hole.IsEmpty()) {
    DrawRectangle(m_rcArea);
  } else {
    const wxRect& a = m_rcArea;
    for (const wxRect& band :
         {wxRect(a.x, a.y, a.width, hole.y - a.y),
          wxRect(a.x, hole.GetBottom() + 1, a.width, a.GetBottom() - hole.GetBottom()),
          wxRect(a.x, hole.y, hole.x - a.x, hole.height),
          wxRect(hole.GetRight() + 1, hole.y, a.GetRight() - hole.GetRight(), hole.height)})
      if (!band.IsEmpty()) DrawRectangle(band);
  }
  SetBrush(*wxWHITE_BRUSH);
  SetPen(*wxBLACK_PEN);
  if (m_pBuffer->IsOk() && m_pBuffer->GetSize() != m_deviceSize) SetClippingRegion(m_rcArea);
}

void COffscreenDC::Flush() {
  if (m_bFlushed) return;
  m_bFlushed = true;
  if (!m_pBuffer->IsOk()) return;
  // Some DC implementations read a blit's source without its logical origin: copy from 0, 0.
  DestroyClippingRegion();
  SetLogicalOrigin(0, 0);
  m_target.Blit(m_rcArea.x, m_rcArea.y, m_rcArea.width, m_rcArea.height, this, 0, 0, wxCOPY);
  SelectObject(wxNullBitmap);
}

COffscreenDC::~COffscreenDC() { Flush(); }

CDibMemDC::CDibMemDC(wxDC& target, wxWindow* owner, const wxRect* area,
                     const wxPalette* /*palette*/)
    : COffscreenDC(target, area, 24), m_pOwner(owner) {}

CDibMemDC::CDibMemDC(wxDC& target, wxBitmap& kept, wxWindow* owner, const wxRect* area,
                     const wxRect* covered)
    : COffscreenDC(target, area, 24, &kept, covered), m_pOwner(owner) {}

void CDibMemDC::ClipToArea() {
  DestroyClippingRegion();
  if (!m_pBuffer->IsOk() || m_pBuffer->GetSize() == m_deviceSize) return;
  // The area is the buffer's top-left corner, whatever the logical mapping is now.
  SetClippingRegion(DeviceToLogicalX(0), DeviceToLogicalY(0), DeviceToLogicalXRel(m_deviceSize.x),
                    DeviceToLogicalYRel(m_deviceSize.y));
}

CCheckerBackground::CCheckerBackground()
    : m_clrFirst(215, 215, 215), m_clrSecond(255, 255, 255), m_nCellWidth(20), m_nCellHeight(20) {}

CCheckerBackground::~CCheckerBackground() = default;

std::vector<CCheckerBackground::Cell> CCheckerBackground::GetCells(const wxRect& rect) const {
  std::vector<Cell> cells;
  if (m_nCellWidth <= 0 || m_nCellHeight <= 0 || rect.width < 0 || rect.height < 0) return cells;
  const int cols = rect.width / m_nCellWidth + 1;
  const int rows = rect.height / m_nCellHeight + 1;
  cells.reserve(std::size_t(cols) * std::size_t(rows));
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const bool second = (r + c) % 2 == 0;
      cells.push_back({wxRect(rect.x + c * m_nCellWidth, rect.y + r * m_nCellHeight,
                              m_nCellWidth, m_nCellHeight),
                       second ? m_clrSecond : m_clrFirst});
    }
  }
  return cells;
}

void CCheckerBackground::Draw(wxDC& dc, const wxRect& rect) const {
  // wxDC intersects a new clipping region with the current one.
  dc.SetClippingRegion(rect);
  const wxPen oldPen = dc.GetPen();
  const wxBrush oldBrush = dc.GetBrush();
  dc.SetPen(*wxTRANSPARENT_PEN);
  for (const Cell& cell : GetCells(rect)) {
    dc.SetBrush(wxBrush(cell.colour));
    dc.DrawRectangle(cell.rect);
  }
  dc.SetPen(oldPen);
  dc.SetBrush(oldBrush);
}
