/*
 * Implements a horizontal slider that paints itself either from pictures or in system colours.
 * Geometry joins the stored range and thumb size with the current client size, and painting, hit
 * tests and dragging all work from its result. Mouse and key input goes through ChangeValue, which
 * clamps, stores, repaints and sends events, whereas SetValue and SetRange move the position
 * silently. The drawing itself needs only a SliderLook and a DC, not the control.
 */
#include "foundation/CustomSliderCtrl.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include "foundation/OffscreenDC.h"
#include "foundation/RasterImage.h"

namespace {

int PictureHeight(const CRasterImage* image, int fallback) {
  if (image && !image->IsEmpty()) return static_cast<int>(image->m_nHeight);
  return fallback;
}

void DrawPicture(wxDC& dc, const CRasterImage* image, int x, int y) {
  if (image && !image->IsEmpty()) image->Draw(dc, x, y);
}

}  // namespace

wxRect SliderGeometry::ChannelRect() const {
  // Half a thumb and 4 pixels stay free at both ends. A client area of 150 x 26 with a thumb 10
  // wide gives a margin of 9 and a channel at (9, 11), 132 wide and 4 high.
  const int margin = thumbWidth / 2 + 4;
  const int top = clientHeight / 2 - 2;
  return wxRect(margin, top, std::max(0, clientWidth - 2 * margin), 4);
}

wxRect SliderGeometry::ThumbRect(int pos) const {
  const wxRect channel = ChannelRect();
  // The thumb's left edge travels the channel's width less its own. With a channel at 9, 132 wide,
  // and a thumb 10 wide the span is 122; position 33 of 0 to 100 gives an offset of 40 and a left
  // edge at 49. The product is taken in long long because span times position can overflow an int.
  const int span = std::max(0, channel.width - thumbWidth);
  const int range = maxValue - minValue;
  const int offset =
      range > 0 ? static_cast<int>(static_cast<long long>(span) * (pos - minValue) / range) : 0;
  return wxRect(channel.x + offset, (clientHeight - thumbLength) / 2, thumbWidth, thumbLength);
}

int SliderGeometry::PosFromThumbLeft(int thumbLeft) const {
  const wxRect channel = ChannelRect();
  const int span = channel.width - thumbWidth;
  const int range = maxValue - minValue;
  // Covers a channel no wider than the thumb and an empty range; the first would otherwise divide
  // by zero or clamp to a reversed range.
  if (span <= 0 || range <= 0) return minValue;
  const long long rel = std::clamp(thumbLeft - channel.x, 0, span);
  // Adding half the span rounds to the nearest position and so makes up for ThumbRect rounding
  // down. With a span of 122 and a range of 100, offset 40 gives (4000 + 61) / 122 = 33; without
  // the half it would give 32 and the thumb would slip back when merely clicked.
  return minValue + static_cast<int>((rel * range + span / 2) / span);
}

// Places two end pieces and a row of middle tiles, all t wide, along the channel. When t is not
// positive or the client area is narrower than three pieces, drawn keeps its initial value and
// DrawSliderLook paints the thumb without a channel.
SliderChannelLayout LayoutSliderChannel(const wxRect& channel, int clientWidth, int clientHeight,
                                        int t) {
  SliderChannelLayout layout;
  if (t <= 0 || clientWidth < 3 * t) return layout;
  layout.drawn = true;
  layout.y = (clientHeight - t) / 2;
  // GetRight is the last column inside the rectangle, so one is added to get the edge just past
  // it.
  const int left = channel.x, right = channel.GetRight() + 1;
  layout.bandLeft = left + t;
  layout.bandRight = right - t;
  // For a channel from 12 to 138 and t = 16 the band runs from 28 to 122 and n is 94 / 16 = 5. The
  // loop includes n, so six tiles start at 28 to 108; the last ends at 124 and covers the
  // remainder, and the clipping in DrawSliderLook cuts off what passes 122.
  const int n = (right - left - 2 * t) / t;
  for (int k = 0; k <= n; ++k) layout.tiles.push_back(left + t + k * t);
  layout.leftX = left;
  layout.rightX = right - t;
  return layout;
}

int CCustomSliderCtrl::ChooseThumb(bool dragging, bool cursorInThumb, bool leftDown) {
  // Dragging is tested first, so the thumb stays pressed when the cursor slips off it. The result
  // serves as the index into thumbPictures.
  if (dragging) return kThumbPressed;
  if (cursorInThumb) return leftDown ? kThumbPressed : kThumbHot;
  return kThumbNormal;
}

CCustomSliderCtrl::CCustomSliderCtrl(wxWindow* parent, wxWindowID id, int value, int minValue,
                                     int maxValue, const wxPoint& pos, const wxSize& size,
                                     long style) {
  Create(parent, id, value, minValue, maxValue, pos, size, style);
}

bool CCustomSliderCtrl::Create(wxWindow* parent, wxWindowID id, int value, int minValue,
                               int maxValue, const wxPoint& pos, const wxSize& size,
                               long style) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  // wxWANTS_CHARS lets the arrow keys reach the slider inside a dialog instead of moving the
  // focus. The full repaint on resize is needed because the channel and thumb depend on the client
  // size.
  if (!wxControl::Create(parent, id, pos, size,
                         style | wxBORDER_NONE | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE))
    return false;
  m_geometry.minValue = minValue;
  // A maximum below the minimum is raised to it, since std::clamp requires ordered bounds.
  m_geometry.maxValue = std::max(minValue, maxValue);
  m_nPos = std::clamp(value, m_geometry.minValue, m_geometry.maxValue);
  Bind(wxEVT_PAINT, &CCustomSliderCtrl::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, &CCustomSliderCtrl::OnLeftDown, this);
  // The second press of a quick pair arrives as a double click; without this, fast clicks beside
  // the thumb would lose steps.
  Bind(wxEVT_LEFT_DCLICK, &CCustomSliderCtrl::OnLeftDown, this);
  Bind(wxEVT_LEFT_UP, &CCustomSliderCtrl::OnLeftUp, this);
  Bind(wxEVT_MOTION, &CCustomSliderCtrl::OnMotion, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &CCustomSliderCtrl::OnCaptureLost, this);
  // A dialog closed by a key while the thumb is held takes the slider with it.
  Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& e) {
    e.Skip();
    // A window must not be destroyed while it holds the mouse capture. Destroy events also travel
    // up from child windows, hence the check of the window.
    if (e.GetWindow() == this && HasCapture()) ReleaseMouse();
  });
  Bind(wxEVT_KEY_DOWN, &CCustomSliderCtrl::OnKeyDown, this);
  Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) { e.Skip(); Refresh(); });
  Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) { e.Skip(); Refresh(); });
  return true;
}

wxSize CCustomSliderCtrl::DoGetBestSize() const { return FromDIP(wxSize(150, 26)); }

void CCustomSliderCtrl::SetRange(int minValue, int maxValue) {
  m_geometry.minValue = minValue;
  m_geometry.maxValue = std::max(minValue, maxValue);
  m_nPos = std::clamp(m_nPos, m_geometry.minValue, m_geometry.maxValue);
  Refresh();
}

void CCustomSliderCtrl::SetValue(int value) {
  m_nPos = std::clamp(value, m_geometry.minValue, m_geometry.maxValue);
  Refresh();
}

void CCustomSliderCtrl::SetThumbLength(int length) {
  m_geometry.thumbLength = std::max(1, length);
  Refresh();
}

int CCustomSliderCtrl::PieceSize() const { return PictureHeight(m_pThumb, 16); }

// The client size is filled in here and not in m_geometry, so code that needs pixel positions must
// call this rather than read the member.
SliderGeometry CCustomSliderCtrl::Geometry() const {
  SliderGeometry g = m_geometry;
  const wxSize client = GetClientSize();
  g.clientWidth = client.x;
  g.clientHeight = client.y;
  if (m_bImageMode) {
    // The owner sizes the thumb pictures to the thumb: a square of the piece size.
    g.thumbWidth = PieceSize();
    g.thumbLength = PieceSize();
  }
  return g;
}

wxRect CCustomSliderCtrl::GetChannelRect() const { return Geometry().ChannelRect(); }
wxRect CCustomSliderCtrl::GetThumbRect() const { return Geometry().ThumbRect(m_nPos); }

void CCustomSliderCtrl::ChangeValue(int value, wxEventType scrollType) {
  value = std::clamp(value, m_geometry.minValue, m_geometry.maxValue);
  const bool changed = value != m_nPos;
  // Stored before the events go out, so a handler that asks for the value gets the new one. The
  // scroll event is sent even when the value stays the same, for instance at an end of the range;
  // wxEVT_SLIDER follows only a real change.
  m_nPos = value;
  Refresh();
  wxScrollEvent scroll(scrollType, GetId(), m_nPos, wxHORIZONTAL);
  scroll.SetEventObject(this);
  ProcessWindowEvent(scroll);
  if (changed) {
    wxCommandEvent slider(wxEVT_SLIDER, GetId());
    slider.SetInt(m_nPos);
    slider.SetEventObject(this);
    ProcessWindowEvent(slider);
  }
}

void CCustomSliderCtrl::OnPaint(wxPaintEvent&) {
  wxPaintDC paintDC(this);
  CDibMemDC dc(paintDC, this);
  SliderLook look;
  look.geometry = Geometry();
  look.pos = m_nPos;
  // No hover state is kept; the mouse is asked at each paint, so the thumb's look is as current as
  // the last repaint.
  const wxPoint cursor = ScreenToClient(wxGetMousePosition());
  look.thumb = ChooseThumb(m_bDragging, look.geometry.ThumbRect(m_nPos).Contains(cursor),
                           wxGetMouseState().LeftIsDown());
  look.imageMode = m_bImageMode;
  look.channelLeft = m_pChannelLeft;
  look.channelMiddle = m_pChannelMiddle;
  look.channelRight = m_pChannelRight;
  look.thumbPictures[0] = m_pThumb;
  look.thumbPictures[1] = m_pThumbHot;
  look.thumbPictures[2] = m_pThumbPressed;
  look.fill = m_clrFill;
  DrawSliderLook(dc, wxPoint(0, 0), look);
}

void DrawSliderLook(wxDC& dc, const wxPoint& at, const SliderLook& look) {
  const SliderGeometry& g = look.geometry;
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(look.fill));
  dc.DrawRectangle(wxRect(at, wxSize(g.clientWidth, g.clientHeight)));
  const wxRect channel = g.ChannelRect();
  wxRect thumb = g.ThumbRect(look.pos);
  if (look.imageMode) {
    const int t = PictureHeight(look.thumbPictures[0], 16);
    const SliderChannelLayout layout =
        LayoutSliderChannel(channel, g.clientWidth, g.clientHeight, t);
    if (layout.drawn) {
      {
        // The clip lives only in this inner scope. The end pieces lie outside the band and would
        // not show if it were still in force.
        wxDCClipper clip(dc, wxRect(at.x + layout.bandLeft, at.y + layout.y,
                                    layout.bandRight - layout.bandLeft, t));
        for (int x : layout.tiles) DrawPicture(dc, look.channelMiddle, at.x + x, at.y + layout.y);
      }
      DrawPicture(dc, look.channelLeft, at.x + layout.leftX, at.y + layout.y);
      DrawPicture(dc, look.channelRight, at.x + layout.rightX, at.y + layout.y);
    }
    DrawPicture(dc, look.thumbPictures[std::clamp(look.thumb, 0, 2)], at.x + thumb.x,
                at.y + thumb.y);
    return;
  }
  const wxColour rows[] = {wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW),
                           wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW),
                           wxSystemSettings::GetColour(wxSYS_COLOUR_3DFACE),
                           wxSystemSettings::GetColour(wxSYS_COLOUR_3DLIGHT)};
  for (int i = 0; i < 4; ++i) {
    dc.SetPen(wxPen(rows[i]));
    dc.DrawLine(at.x + (i == 3 ? 0 : channel.x), at.y + channel.y + i,
                at.x + channel.GetRight() + 1, at.y + channel.y + i);
  }
  thumb.Offset(at);
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(look.fill));
  dc.DrawRectangle(thumb);
  // DrawLine leaves out its end point. The tl lines thus stop short of the top right and bottom
  // left corners, which the br lines fill, and the right edge runs one further to include the
  // bottom right pixel.
  auto frame = [&dc](const wxRect& r, const wxColour& tl, const wxColour& br) {
    dc.SetPen(wxPen(tl));
    dc.DrawLine(r.x, r.y, r.GetRight(), r.y);
    dc.DrawLine(r.x, r.y, r.x, r.GetBottom());
    dc.SetPen(wxPen(br));
    dc.DrawLine(r.GetRight(), r.y, r.GetRight(), r.GetBottom() + 1);
    dc.DrawLine(r.x, r.GetBottom(), r.GetRight(), r.GetBottom());
  };
  frame(thumb, wxSystemSettings::GetColour(wxSYS_COLOUR_3DFACE),
        wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW));
  // The second frame goes one pixel inside the first, giving a raised edge two pixels thick.
  thumb.Deflate(1);
  frame(thumb, wxSystemSettings::GetColour(wxSYS_COLOUR_3DHIGHLIGHT),
        wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW));
}

void CCustomSliderCtrl::OnLeftDown(wxMouseEvent& event) {
  SetFocus();
  const wxRect thumb = GetThumbRect();
  if (thumb.Contains(event.GetPosition())) {
    m_bDragging = true;
    // Remembers where the thumb was gripped: a press at 53 on a thumb starting at 49 stores 4.
    // Motion and release subtract it, so the thumb does not jump to put its left edge under the
    // cursor.
    m_nGrab = event.GetX() - thumb.x;
    // With the capture, motion and the release still arrive when the cursor leaves the control.
    if (!HasCapture()) CaptureMouse();
    Refresh();
    return;
  }
  Refresh();
  // A press beside the thumb steps a page toward the press.
  const int page = m_nPage > 0 ? m_nPage : std::max(1, (GetMax() - GetMin()) / 5);
  // Only the horizontal position counts, so a press straight above or below the thumb moves
  // nothing.
  if (event.GetX() < thumb.x)
    ChangeValue(m_nPos - page, wxEVT_SCROLL_PAGEUP);
  else if (event.GetX() > thumb.GetRight())
    ChangeValue(m_nPos + page, wxEVT_SCROLL_PAGEDOWN);
}

void CCustomSliderCtrl::OnLeftUp(wxMouseEvent& event) {
  const bool wasDragging = m_bDragging;
  // Cleared before the events are sent, so a repaint or handler that follows no longer sees a
  // drag.
  m_bDragging = false;
  if (HasCapture()) ReleaseMouse();
  Refresh();
  if (wasDragging) {
    ChangeValue(Geometry().PosFromThumbLeft(event.GetX() - m_nGrab), wxEVT_SCROLL_THUMBRELEASE);
    // Passes the position as it stands after the release event, so a value that a handler has just
    // set is kept. Being no change, it sends a scroll event but no second wxEVT_SLIDER.
    ChangeValue(m_nPos, wxEVT_SCROLL_CHANGED);
  }
}

void CCustomSliderCtrl::OnMotion(wxMouseEvent& event) {
  event.Skip();
  if (!m_bDragging) return;
  ChangeValue(Geometry().PosFromThumbLeft(event.GetX() - m_nGrab), wxEVT_SCROLL_THUMBTRACK);
}

// The capture is already gone here, so there is nothing to release. The drag ends at the last
// tracked position, without a release or changed event.
void CCustomSliderCtrl::OnCaptureLost(wxMouseCaptureLostEvent&) {
  m_bDragging = false;
  Refresh();
}

void CCustomSliderCtrl::OnKeyDown(wxKeyEvent& event) {
  // The same step as for a press beside the thumb: a range of 0 to 100 without a set page gives
  // 20, and a range under 5 gives 1 so that the key still moves. Steps past an end are clamped in
  // ChangeValue.
  const int page = m_nPage > 0 ? m_nPage : std::max(1, (GetMax() - GetMin()) / 5);
  switch (event.GetKeyCode()) {
    case WXK_LEFT:
    case WXK_UP: ChangeValue(m_nPos - m_nLine, wxEVT_SCROLL_LINEUP); break;
    case WXK_RIGHT:
    case WXK_DOWN: ChangeValue(m_nPos + m_nLine, wxEVT_SCROLL_LINEDOWN); break;
    case WXK_PAGEUP: ChangeValue(m_nPos - page, wxEVT_SCROLL_PAGEUP); break;
    case WXK_PAGEDOWN: ChangeValue(m_nPos + page, wxEVT_SCROLL_PAGEDOWN); break;
    case WXK_HOME: ChangeValue(GetMin(), wxEVT_SCROLL_TOP); break;
    case WXK_END: ChangeValue(GetMax(), wxEVT_SCROLL_BOTTOM); break;
    // Keys not used here are passed on, so that Tab and the dialog's own keys keep working.
    default: event.Skip(); break;
  }
}
