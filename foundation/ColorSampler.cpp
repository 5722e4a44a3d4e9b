/*
 * Shows a raster picture in a scrolling window and turns mouse positions into colours. SetImage
 * only stores the picture and sets up the scrollbars; Prepare makes a bitmap for painting and a
 * wxImage for reading pixels when a paint or sample first needs them. SampleAt serves both the
 * press that picks a colour and the motion that previews it, and both act only in pick mode.
 */
#include "foundation/ColorSampler.h"

#include <algorithm>
#include <cstdio>

#include <wx/dcbuffer.h>

#include "foundation/OffscreenDC.h"
#include "foundation/RasterImage.h"

wxDEFINE_EVENT(EVT_COLOR_PICKED, wxCommandEvent);

CColorSamplerWnd::CColorSamplerWnd(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                   const wxSize& size) {
  Create(parent, id, pos, size);
}

bool CColorSamplerWnd::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                              const wxSize& size) {
  // Turns off the separate background erase, which would flicker; OnPaint covers the whole client
  // area itself.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  if (!wxWindow::Create(parent, id, pos, size,
                        wxVSCROLL | wxHSCROLL | wxALWAYS_SHOW_SB | wxBORDER_SUNKEN))
    return false;
  Bind(wxEVT_PAINT, &CColorSamplerWnd::OnPaint, this);
  Bind(wxEVT_SCROLLWIN_LINEUP, &CColorSamplerWnd::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_LINEDOWN, &CColorSamplerWnd::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_PAGEUP, &CColorSamplerWnd::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_PAGEDOWN, &CColorSamplerWnd::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_THUMBRELEASE, &CColorSamplerWnd::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_THUMBTRACK, &CColorSamplerWnd::OnScroll, this);
  Bind(wxEVT_LEFT_DOWN, &CColorSamplerWnd::OnLeftDown, this);
  Bind(wxEVT_MOTION, &CColorSamplerWnd::OnMotion, this);
  Bind(wxEVT_SET_CURSOR, &CColorSamplerWnd::OnSetCursor, this);
  SetScrollbar(wxVERTICAL, 0, 0, 0);
  SetScrollbar(wxHORIZONTAL, 0, 0, 0);
  return true;
}

// Red 255, green 128 and blue 0 are the value 0x80FF and give "RGB: (255, 128, 0) - HEX: #80FF".
// The hexadecimal part has no leading zeros, so its length varies.
std::string CColorSamplerWnd::ColorText(uint32_t c) {
  char text[64];
  std::snprintf(text, sizeof text, "RGB: (%u, %u, %u) - HEX: #%X", c & 0xFF, (c >> 8) & 0xFF,
                (c >> 16) & 0xFF, c);
  return text;
}

void CColorSamplerWnd::SetImage(CRasterImage* image) {
  m_pImage = image;
  // Makes the next Prepare build the bitmap and pixels again from the new picture.
  m_bPrepared = false;
  const wxSize client = GetClientSize();
  SetScrollPos(wxVERTICAL, 0);
  SetScrollPos(wxHORIZONTAL, 0);
  if (!image) return;
  const int w = static_cast<int>(image->m_nWidth), h = static_cast<int>(image->m_nHeight);
  // A picture that fits in a direction needs no bar there.
  SetScrollbar(wxVERTICAL, 0, h > client.y ? client.y : 0, h > client.y ? h : 0);
  // A picture 500 wide in a client area 200 wide gets a thumb of 200 and a range of 500, so
  // OnScroll lets the position run from 0 to 300.
  SetScrollbar(wxHORIZONTAL, 0, w > client.x ? client.x : 0, w > client.x ? w : 0);
  // SampleAt compares this with client points before it adds the scroll position, so the rectangle
  // does not move with the picture.
  m_rcSampling = wxRect(0, 0, w, h);
}

void CColorSamplerWnd::Prepare() {
  if (m_bPrepared || !m_pImage || m_pImage->IsEmpty()) return;
  // Set before the conversion, so a picture that yields no bitmap is not tried again on every
  // paint and mouse move.
  m_bPrepared = true;
  if (m_pImage->m_nBitsPerPixel != 24) m_pImage->ConvertTo24Bit();
  m_pImage->ToBitmap(m_bitmap);
  // Pixels are read from a wxImage because a wxBitmap offers no direct access to them.
  m_pixels = m_bitmap.IsOk() ? m_bitmap.ConvertToImage() : wxImage();
}

void CColorSamplerWnd::OnPaint(wxPaintEvent&) {
  wxPaintDC paintDC(this);
  CDibMemDC dc(paintDC, this);
  const wxSize client = GetClientSize();
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(wxColour(0, 0, 255), wxBRUSHSTYLE_BDIAGONAL_HATCH));
  dc.DrawRectangle(wxRect(client));
  Prepare();
  if (m_bitmap.IsOk())
    dc.DrawBitmap(m_bitmap, -GetScrollPos(wxHORIZONTAL), -GetScrollPos(wxVERTICAL));
}

void CColorSamplerWnd::OnScroll(wxScrollWinEvent& event) {
  const int orient = event.GetOrientation();
  int pos = std::max(0, GetScrollPos(orient));
  const wxEventType type = event.GetEventType();
  if (type == wxEVT_SCROLLWIN_THUMBTRACK) return;  // the picture moves when the thumb is let go
  if (type == wxEVT_SCROLLWIN_LINEUP) pos -= kLineStep;
  else if (type == wxEVT_SCROLLWIN_LINEDOWN) pos += kLineStep;
  else if (type == wxEVT_SCROLLWIN_PAGEUP) pos -= kPageStep;
  else if (type == wxEVT_SCROLLWIN_PAGEDOWN) pos += kPageStep;
  else if (type == wxEVT_SCROLLWIN_THUMBRELEASE) pos = event.GetPosition();
  // The thumb's length is part of the range, so the last position is their difference. With 500
  // and 200, a page down from 280 asks for 325 and is held at 300.
  const int top = std::max(0, GetScrollRange(orient) - GetScrollThumb(orient));
  pos = std::clamp(pos, 0, top);
  SetScrollPos(orient, pos);
  Refresh();
}

// Returns false and leaves the output untouched when there is no picture pixel under the point. It
// calls Prepare itself, so it does not depend on an earlier paint.
bool CColorSamplerWnd::SampleAt(const wxPoint& client, uint32_t* colorref) {
  if (!m_rcSampling.Contains(client)) return false;
  Prepare();
  if (!m_pixels.IsOk()) return false;
  // The colour as displayed: the picture's pixel under the point at the current scroll position.
  const int x = client.x + GetScrollPos(wxHORIZONTAL), y = client.y + GetScrollPos(wxVERTICAL);
  if (x < 0 || y < 0 || x >= m_pixels.GetWidth() || y >= m_pixels.GetHeight()) return false;
  *colorref = static_cast<uint32_t>(m_pixels.GetRed(x, y)) |
              (static_cast<uint32_t>(m_pixels.GetGreen(x, y)) << 8) |
              (static_cast<uint32_t>(m_pixels.GetBlue(x, y)) << 16);
  return true;
}

void CColorSamplerWnd::OnLeftDown(wxMouseEvent& event) {
  event.Skip();
  uint32_t color = 0;
  if (!m_bPickMode || !SampleAt(event.GetPosition(), &color)) return;
  // Leaving pick mode first means that one press gives one pick; the owner must switch the mode on
  // again for another.
  m_bPickMode = false;
  m_clrPicked = color;
  wxWindow* target = GetParent() ? GetParent()->GetParent() : nullptr;
  if (target) {
    auto* picked = new wxCommandEvent(EVT_COLOR_PICKED, GetId());
    picked->SetEventObject(this);
    // The queue takes ownership of the event and delivers it later from the event loop. The colour
    // is therefore read from m_clrPicked, which was set above.
    wxQueueEvent(target, picked);
  }
}

void CColorSamplerWnd::OnMotion(wxMouseEvent& event) {
  event.Skip();
  if (!m_bPickMode || !m_pInfoWnd) return;
  uint32_t color = 0;
  // Off the picture the label is emptied, so no stale colour stays in view.
  m_pInfoWnd->SetLabel(SampleAt(event.GetPosition(), &color)
                           ? wxString::FromUTF8(ColorText(color))
                           : wxString());
}

void CColorSamplerWnd::OnSetCursor(wxSetCursorEvent& event) {
  // Skipping leaves the choice of cursor to the default handling outside pick mode.
  if (!m_bPickMode) {
    event.Skip();
    return;
  }
  const bool inside = m_rcSampling.Contains(wxPoint(event.GetX(), event.GetY()));
  event.SetCursor(wxCursor(inside ? wxCURSOR_CROSS : wxCURSOR_NO_ENTRY));
}
