/*
 * Moves or resizes a rectangle with the mouse and snaps design objects to guidelines, page edges
 * and the grid. BeginTrack notes the grabbed handle, TrackTo builds a new rectangle, has
 * AdjustRect correct it and reports a change to OnChangedRect, and EndTrack finishes or restores.
 * In CObjectTracker, AdjustRect adds snapping, axis lock, aspect ratio and size limits, while
 * OnChangedRect clamps the position and carries the other selected objects along. STrackerContext
 * must be loaded before a drag, because snapping reads its settings from there.
 */
#include "shell/ObjectTracker.h"

#include <wx/cursor.h>
#include <wx/dc.h>

#include <algorithm>
#include <cstdlib>

#include "document/DesignDoc.h"
#include "objects/ObjectDrawing.h"
#include "foundation/ShellHelpers.h"
#include "objects/KivraComboBoxObject.h"
#include "objects/KivraParagraphObject.h"
#include "objects/KivraVideoObject.h"

namespace {

// Handles 0 to 3 are the corners clockwise from top left, 4 to 7 the sides clockwise from the top.
// A corner passes one horizontal and one vertical test, a side only one, and kHitMiddle none, so
// code built on these tests leaves a plain move alone.
bool DragsLeft(int handle) { return handle == 0 || handle == 3 || handle == 7; }
bool DragsRight(int handle) { return handle == 1 || handle == 2 || handle == 5; }
bool DragsTop(int handle) { return handle == 0 || handle == 1 || handle == 4; }
bool DragsBottom(int handle) { return handle == 2 || handle == 3 || handle == 6; }

}  // namespace

STrackerRect STrackerRect::Normalized() const {
  return {std::min(left, right), std::min(top, bottom), std::max(left, right),
          std::max(top, bottom)};
}

STrackerRect RectOfObject(const CKivraBaseObject& object) {
  return {object.Left, object.Top, object.Right, object.Bottom};
}

// ---- CColorRectTracker ----

void CColorRectTracker::SetColor(uint32_t bgr) { m_colour = kwobjects::ToWxColour(bgr); }

// Corners always count. Handles 4 and 6 need enough width and 5 and 7 enough height to fit between
// them: with a handle size of 6 the side must be longer than 22. The absolute values allow for an
// inverted rectangle.
unsigned CColorRectTracker::GetHandleMask() const {
  unsigned mask = 0x0F;
  const int size = m_nHandleSize * 3;
  if (std::abs(m_rect.Width()) - size > 4) mask |= 0x50;
  if (std::abs(m_rect.Height()) - size > 4) mask |= 0xA0;
  return mask;
}

// Outside handles sit on a rectangle grown by one less than their size, so they overlap its edge
// by a pixel: a left edge at 100 and a size of 6 put the left handles at 95 to 101.
STrackerRect CColorRectTracker::GetHandleRect(int handle) const {
  STrackerRect outer = m_rect.Normalized();
  if (m_nStyle & (kSolidLine | kDottedLine)) outer = outer.Inflate(1);
  const int s = m_nHandleSize;
  if (m_nStyle & kResizeOutside) outer = outer.Inflate(s - 1);
  const int xs[3] = {outer.left, (outer.left + outer.right - s) / 2, outer.right - s};
  const int ys[3] = {outer.top, (outer.top + outer.bottom - s) / 2, outer.bottom - s};
  // Column and row of each handle in the 3 x 3 grid of handle places.
  static constexpr int kCol[8] = {0, 2, 2, 0, 1, 2, 1, 0};
  static constexpr int kRow[8] = {0, 0, 2, 2, 0, 1, 2, 1};
  const int x = xs[kCol[handle]], y = ys[kRow[handle]];
  return {x, y, x + s, y + s};
}

// Handles are tried before the frame, or a point on an inside handle would count as the middle.
// Where handles overlap, the corners win by their lower numbers.
int CColorRectTracker::HitTest(wxPoint point) const {
  if (m_nStyle & (kResizeInside | kResizeOutside)) {
    const unsigned mask = GetHandleMask();
    for (int h = 0; h < 8; ++h)
      if ((mask & (1u << h)) && GetHandleRect(h).Contains(point)) return h;
  }
  STrackerRect frame = m_rect.Normalized();
  if (m_nStyle & (kSolidLine | kDottedLine)) frame = frame.Inflate(1);
  return frame.Contains(point) ? kHitMiddle : kHitNothing;
}

int CColorRectTracker::CursorForHandle(int handle) {
  switch (handle) {
    case 0: case 2: return wxCURSOR_SIZENWSE;
    case 1: case 3: return wxCURSOR_SIZENESW;
    case 4: case 6: return wxCURSOR_SIZENS;
    case 5: case 7: return wxCURSOR_SIZEWE;
    case kHitMiddle: return wxCURSOR_SIZING;
    default: return wxCURSOR_ARROW;
  }
}

// GetHandleRect answers in the tracker's own coordinates, so its result needs the same shift by
// pageOrigin as the frame. The pen and brush are put back for the next user of the dc.
void CColorRectTracker::Draw(wxDC& dc, wxPoint pageOrigin) const {
  const STrackerRect r = m_rect.Normalized().Offset(-pageOrigin.x, -pageOrigin.y);
  const wxPen oldPen = dc.GetPen();
  const wxBrush oldBrush = dc.GetBrush();
  if (m_nStyle & (kSolidLine | kDottedLine)) {
    dc.SetPen(wxPen(m_colour, 1, (m_nStyle & kDottedLine) ? wxPENSTYLE_DOT : wxPENSTYLE_SOLID));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    const STrackerRect f = r.Inflate(1);
    dc.DrawRectangle(f.left, f.top, f.Width(), f.Height());
  }
  if (m_nStyle & kHatchInside) {
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(m_colour, wxBRUSHSTYLE_BDIAGONAL_HATCH));
    dc.DrawRectangle(r.left + 1, r.top + 1, r.Width() - 1, r.Height() - 1);
  }
  if (m_nStyle & (kResizeInside | kResizeOutside)) {
    dc.SetPen(wxPen(m_colour, 1));
    dc.SetBrush(*wxWHITE_BRUSH);
    const unsigned mask = GetHandleMask();
    for (int h = 0; h < 8; ++h) {
      if (!(mask & (1u << h))) continue;
      const STrackerRect hr = GetHandleRect(h).Offset(-pageOrigin.x, -pageOrigin.y);
      dc.DrawRectangle(hr.left, hr.top, hr.Width(), hr.Height());
    }
  }
  dc.SetPen(oldPen);
  dc.SetBrush(oldBrush);
}

// Stores the distance from the pointer to the grabbed edge, so the edge does not jump: a right
// edge at 200 grabbed at 197 gives 3, and a pointer at 247 then sets it to 250. The middle
// measures from the top left corner.
void CColorRectTracker::BeginTrack(int handle, wxPoint point, bool allowInvert) {
  m_nTrackHandle = handle;
  m_bAllowInvert = allowInvert;
  m_trackStart = m_rect;
  const int x = DragsRight(handle) ? m_rect.right : m_rect.left;
  const int y = DragsBottom(handle) ? m_rect.bottom : m_rect.top;
  m_grabOffset = wxPoint(x - point.x, y - point.y);
}

void CColorRectTracker::TrackTo(wxPoint point) {
  if (!IsTracking()) return;
  const int handle = m_nTrackHandle;
  STrackerRect r = m_rect;
  const int x = point.x + m_grabOffset.x, y = point.y + m_grabOffset.y;
  if (handle == kHitMiddle) {
    r = {x, y, x + m_rect.Width(), y + m_rect.Height()};
  } else {
    if (DragsLeft(handle)) r.left = x;
    if (DragsRight(handle)) r.right = x;
    if (DragsTop(handle)) r.top = y;
    if (DragsBottom(handle)) r.bottom = y;
  }
  // AdjustRect may take back the whole change, in which case OnChangedRect is not called.
  // Otherwise m_rect is set before that call, because the handler reads and may clamp it.
  AdjustRect(handle, r);
  if (r == m_rect) return;
  const STrackerRect previous = m_rect;
  m_rect = r;
  OnChangedRect(previous);
}

// True only if the rectangle ended up different from its start. An inverted one is normalized
// before the comparison, and a cancel restores m_rect without calling OnChangedRect.
bool CColorRectTracker::EndTrack(bool cancel) {
  if (!IsTracking()) return false;
  m_nTrackHandle = kHitNothing;
  if (cancel) {
    m_rect = m_trackStart;
    return false;
  }
  if (m_bAllowInvert) m_rect = m_rect.Normalized();
  return !(m_rect == m_trackStart);
}

// The dragged edge gives way and the opposite one stays: with a minimum width of 10 and right at
// 200, a left of 195 becomes 190. Inverted drags must pass through zero width, so they skip the
// limit.
void CColorRectTracker::AdjustRect(int handle, STrackerRect& rect) {
  if (handle == kHitMiddle || m_bAllowInvert) return;
  if ((DragsLeft(handle) || DragsRight(handle)) && rect.Width() < m_sizeMin.x) {
    if (DragsLeft(handle)) rect.left = rect.right - m_sizeMin.x;
    else rect.right = rect.left + m_sizeMin.x;
  }
  if ((DragsTop(handle) || DragsBottom(handle)) && rect.Height() < m_sizeMin.y) {
    if (DragsTop(handle)) rect.top = rect.bottom - m_sizeMin.y;
    else rect.bottom = rect.top + m_sizeMin.y;
  }
}

// ---- STrackerContext ----

void STrackerContext::Load(const CDesignDoc& doc) {
  const CAppPreferences& p = doc.m_preferences;
  origin = wxPoint(doc.m_pageOriginX, doc.m_pageOriginY);
  pageWidth = doc.m_projectInfo.Width;
  pageHeight = doc.m_projectInfo.Height;
  const CKivraMenuPage* page = doc.GetCurrentPage();
  // These pointers are borrowed from the page and the document, so the context must be loaded
  // again after a page change. Without a page, snapping ignores the project's guidelines too.
  pageGuides = page ? &page->Guidelines : nullptr;
  projectGuides = &doc.m_projectInfo.Guidelines;
  guidelinesVisible = p.GuidelinesVisible != 0;
  guideThreshold = p.GuidelineSnapThreshold;
  snapToPage = p.SnapToPage != 0;
  pageThreshold = p.PageSnapThreshold;
  gridSnap = p.GridSettings.Snap != 0;
  cellSize = p.GridSettings.CellSize;
  snapAlign = p.GridSettings.SnapAlign;
}

// ---- CObjectTracker ----

CObjectTracker::CObjectTracker() { SetColor(0xFF0000); }

CObjectTracker::~CObjectTracker() {
  if (g_pDesignDoc) g_pDesignDoc->Frame().ShowIdlePrompt();
}

// An exact half goes down: for a cell of 10, 27 gives 30 but 25 gives 20. The cell must not be
// zero; callers test cellSize first.
int32_t CObjectTracker::GridNearest(int32_t v, int32_t cell) {
  int32_t n = v / cell * cell;
  if (v % cell > cell / 2) n += cell;
  return n;
}

bool CObjectTracker::GuidelinesCount() const {
  return m_ctx.guidelinesVisible && m_ctx.pageGuides &&
         (m_ctx.pageGuides->HasGuidelines() ||
          (m_ctx.projectGuides && m_ctx.projectGuides->HasGuidelines()));
}

// Works in page coordinates and takes the shift off again at the end. Guidelines come before page
// edges and those before the grid; the first to catch an axis keeps it, so x may follow a
// guideline while y follows the grid. Each snap shifts the whole rectangle, so its size stays.
wxPoint CObjectTracker::SnapMovePosition(const STrackerRect& rect) const {
  const wxPoint shift = m_ctx.scroll - m_ctx.origin;
  STrackerRect r = rect.Offset(shift.x, shift.y);
  if (SnappingSuppressed()) return {rect.left, rect.top};
  bool snappedX = false, snappedY = false;
  auto moveX = [&](int32_t dx) { r = r.Offset(dx, 0); snappedX = true; };
  auto moveY = [&](int32_t dy) { r = r.Offset(0, dy); snappedY = true; };

  if (m_ctx.pageGuides && m_ctx.guidelinesVisible) {
    for (const bool xAxis : {true, false}) {
      const int32_t nearEdge = xAxis ? r.left : r.top, farEdge = xAxis ? r.right : r.bottom;
      int32_t dNear = 0, dFar = 0;
      bool second = false;
      const int32_t gNear = FindNearestGuidelineOfTwo(m_ctx.pageGuides, m_ctx.projectGuides,
                                                      nearEdge, xAxis, false,
                                                      m_ctx.guideThreshold, dNear, second);
      const int32_t gFar = FindNearestGuidelineOfTwo(m_ctx.pageGuides, m_ctx.projectGuides,
                                                     farEdge, xAxis, false, m_ctx.guideThreshold,
                                                     dFar, second);
      int32_t d = 0;
      bool snap = false;
      // The far edge must be strictly nearer to win, and is put one past its guideline: a
      // guideline at 100 and a right edge at 98 shift the rectangle by 3, to 101.
      if (dFar < dNear) {
        d = gFar + 1 - farEdge;
        snap = true;
      } else if (gNear != CQXGuidelineManager::kNone) {
        d = gNear - nearEdge;
        snap = true;
      }
      if (snap) xAxis ? moveX(d) : moveY(d);
    }
  }
  if (m_ctx.snapToPage) {
    const int32_t T = m_ctx.pageThreshold;
    if (!snappedX) {
      // The nearer page edge wins, the left one on a tie. For a page 800 wide, a threshold of 5
      // and a rectangle from 600 to 797, the distances are 600 and 3, so it moves right by 3.
      const int32_t a = std::abs(r.left), b = std::abs(m_ctx.pageWidth - r.right);
      if (b < a && b <= T) moveX(m_ctx.pageWidth - r.right);
      else if (a <= T) moveX(-r.left);
    }
    if (!snappedY) {
      const int32_t a = std::abs(r.top), b = std::abs(m_ctx.pageHeight - r.bottom);
      if (b < a && b <= T) moveY(m_ctx.pageHeight - r.bottom);
      else if (a <= T) moveY(-r.top);
    }
  }
  if (m_ctx.gridSnap && m_ctx.cellSize > 0) {
    const int32_t c = m_ctx.cellSize;
    const int align = m_ctx.snapAlign;
    if (!snappedX) {
      // The align value picks which edge meets the grid. Values 1 and 5 leave x alone, 3 and 7
      // leave y alone.
      switch (align) {
        case 0: moveX(GridNearest(r.left, c) - r.left); break;
        case 2: moveX(GridAfter(r.right, c) - r.right); break;
        case 3: case 4: moveX(GridAfter(r.right, c) + 1 - r.right); break;
        case 6: case 7: moveX(GridBefore(r.left, c) - r.left); break;
        default: break;
      }
    }
    if (!snappedY) {
      switch (align) {
        case 0: moveY(GridNearest(r.top, c) - r.top); break;
        case 1: case 2: moveY(GridBefore(r.top, c) - r.top); break;
        case 4: case 5: case 6: moveY(GridAfter(r.bottom, c) + 1 - r.bottom); break;
        default: break;
      }
    }
  }
  return {r.left - shift.x, r.top - shift.y};
}

// Uses the same precedence as SnapMovePosition, but for the one point a resize drags. An axis the
// handle does not move starts out as done, so nothing can snap it.
wxPoint CObjectTracker::SnapPoint(wxPoint point, bool snapX, bool snapY, int handle) const {
  const wxPoint shift = m_ctx.scroll - m_ctx.origin;
  wxPoint p = point + shift;
  if (SnappingSuppressed()) return point;
  bool doneX = !snapX, doneY = !snapY;
  if (m_ctx.pageGuides && m_ctx.guidelinesVisible) {
    int32_t d = 0;
    bool second = false;
    if (!doneX) {
      const int32_t g = FindNearestGuidelineOfTwo(m_ctx.pageGuides, m_ctx.projectGuides, p.x,
                                                  true, false, m_ctx.guideThreshold, d, second);
      if (g != CQXGuidelineManager::kNone) {
        p.x = g + (DragsRight(handle) ? 1 : 0);
        doneX = true;
      }
    }
    if (!doneY) {
      const int32_t g = FindNearestGuidelineOfTwo(m_ctx.pageGuides, m_ctx.projectGuides, p.y,
                                                  false, false, m_ctx.guideThreshold, d, second);
      if (g != CQXGuidelineManager::kNone) {
        p.y = g + (DragsBottom(handle) ? 1 : 0);
        doneY = true;
      }
    }
  }
  if (m_ctx.snapToPage) {
    const int32_t T = m_ctx.pageThreshold;
    // Tells whether it moved v, so an axis out of reach of both page edges is left to the grid.
    auto edge = [T](int& v, int32_t size) {
      const int32_t a = std::abs(v), b = std::abs(size - v);
      if (b < a && b <= T) v = size;
      else if (a <= T) v = 0;
      else return false;
      return true;
    };
    if (!doneX) doneX = edge(p.x, m_ctx.pageWidth);
    if (!doneY) doneY = edge(p.y, m_ctx.pageHeight);
  }
  if (m_ctx.gridSnap && m_ctx.cellSize > 0) {
    const int32_t c = m_ctx.cellSize;
    const int align = m_ctx.snapAlign;
    if (!doneX) {
      bool snapped = true;
      switch (align) {
        case 0: p.x = GridNearest(p.x, c); break;
        case 2: p.x = GridAfter(p.x, c); break;
        case 3: case 4: p.x = GridAfter(p.x, c) + 1; break;
        case 6: case 7: p.x = GridBefore(p.x, c); break;
        default: snapped = false; break;
      }
      if (snapped && DragsRight(handle)) ++p.x;
    }
    if (!doneY) {
      bool snapped = true;
      switch (align) {
        case 0: p.y = GridNearest(p.y, c); break;
        case 1: case 2: p.y = GridBefore(p.y, c); break;
        case 4: case 5: case 6: p.y = GridAfter(p.y, c) + 1; break;
        default: snapped = false; break;
      }
      if (snapped && DragsBottom(handle)) ++p.y;
    }
  }
  return p - shift;
}

// A side handle snaps on one axis: handle 5 sets snapX and clears snapY. Its y has no effect, as
// SetHandlePoint writes only the edges the handle drags.
wxPoint CObjectTracker::GetHandlePoint(int handle, const STrackerRect& rect, bool& snapX,
                                       bool& snapY) {
  snapX = handle <= 3 || handle == 5 || handle == 7;
  snapY = handle <= 3 || handle == 4 || handle == 6;
  const int x = (handle == 1 || handle == 2 || handle == 5) ? rect.right : rect.left;
  const int y = (handle == 2 || handle == 3 || handle == 6) ? rect.bottom : rect.top;
  return {x, y};
}

void CObjectTracker::SetHandlePoint(int handle, STrackerRect& rect, wxPoint point) {
  if (DragsLeft(handle)) rect.left = point.x;
  if (DragsRight(handle)) rect.right = point.x;
  if (DragsTop(handle)) rect.top = point.y;
  if (DragsBottom(handle)) rect.bottom = point.y;
}

// Derives one side from the other: a start of 200 by 100 gives the ratios 2.0 and 0.5, so a width
// of 240 asks for a height of 120. At a corner, the side with the larger change since the last
// step leads and the opposite corner stays put.
void CObjectTracker::KeepAspect(int handle, STrackerRect& rect) {
  // A ratio of -1 is AdjustRect's mark that it must be worked out again from m_startRect. The zero
  // tests avoid a division by zero for a flat start.
  if (m_widthRatio == -1.0f || m_heightRatio == -1.0f || !m_pObject ||
      !m_pObject->MaintainAspectRatio) {
    const int32_t w = m_startRect.Width(), h = m_startRect.Height();
    m_widthRatio = h == 0 ? 1.0f : float(w) / float(h);
    m_heightRatio = w == 0 ? 1.0f : float(h) / float(w);
  }
  const int32_t dW = rect.Width() - m_previousRect.Width();
  const int32_t dH = rect.Height() - m_previousRect.Height();
  const int32_t w = rect.Width(), h = rect.Height();
  const int32_t byW = int32_t(RoundToNearest(double(w) * m_heightRatio));
  const int32_t byH = int32_t(RoundToNearest(double(h) * m_widthRatio));
  const bool widthLeads = dW > dH;
  switch (handle) {
    case 0: widthLeads ? void(rect.top = rect.bottom - byW) : void(rect.left = rect.right - byH); break;
    case 1: widthLeads ? void(rect.top = rect.bottom - byW) : void(rect.right = rect.left + byH); break;
    case 2: widthLeads ? void(rect.bottom = rect.top + byW) : void(rect.right = rect.left + byH); break;
    case 3: widthLeads ? void(rect.bottom = rect.top + byW) : void(rect.left = rect.right - byH); break;
    case 4: case 6: rect.right = rect.left + byH; break;
    case 5: case 7: rect.bottom = rect.top + byW; break;
    default: break;
  }
}

// Called last in a resize, so these limits override snapping and aspect ratio.
void CObjectTracker::EnforceKindLimits(int handle, STrackerRect& rect) const {
  if (!m_pObject) return;
  wxSize minimum(0, 0);
  if (auto* p = dynamic_cast<const CKivraParagraphObject*>(m_pObject))
    minimum = p->GetMinimumTrackSize();
  else if (auto* v = dynamic_cast<const CKivraVideoObject*>(m_pObject))
    minimum = v->GetMinimumTrackSize();
  if (minimum.x > 0 || minimum.y > 0) {
    if (rect.Width() < minimum.x) {
      if (DragsLeft(handle)) rect.left = rect.right - minimum.x;
      else if (DragsRight(handle)) rect.right = rect.left + minimum.x;
    }
    if (rect.Height() < minimum.y) {
      if (DragsTop(handle)) rect.top = rect.bottom - minimum.y;
      else if (DragsBottom(handle)) rect.bottom = rect.top + minimum.y;
    }
  }
  // The height follows the live control window: with a window 24 high and top at 100, dragging the
  // bottom leaves it at 124. Without a window the height is free.
  if (auto* combo = dynamic_cast<const CKivraComboBoxObject*>(m_pObject)) {
    const CComboObjectWnd* wnd = combo->GetControlHwnd();
    if (const int32_t h = wnd ? wnd->GetWindowRect().height : 0; h > 0) {
      if (DragsTop(handle)) rect.top = rect.bottom - h;
      else if (DragsBottom(handle)) rect.bottom = rect.top + h;
    }
  }
}

void CObjectTracker::AdjustRect(int handle, STrackerRect& rect) {
  m_lastHandle = handle;
  const STrackerRect startClient = m_startRect.Offset(-m_clampX, -m_clampY);
  // The drag starts from the rectangle in client coordinates already, so the first pointer
  // move is kept rather than reset to the start.
  if (!m_bStarted) {
    m_bStarted = true;
    m_previousRect = startClient;
  }
  CColorRectTracker::AdjustRect(handle, rect);
  const bool moving = handle == kHitMiddle && !(rect == m_previousRect);

  // Each step puts a locked or pinned object back where it began, whichever handle is dragged.
  if (m_pObject && (m_pObject->Locked || m_pObject->Pin)) {
    rect = startClient;
  } else if (moving) {
    if (AnySnap()) {
      const wxPoint p = SnapMovePosition(rect);
      rect = rect.Offset(p.x - rect.left, p.y - rect.top);
      m_widthRatio = m_heightRatio = -1.0f;
    }
    if (IsShiftCtrlDown() && m_ctx.axisLockAllowed) {
      // The first step with the keys down picks the axis, after snapping: an unchanged top keeps
      // the move horizontal, otherwise it becomes vertical. The choice holds until the keys are
      // let go.
      if (m_axisLock == 0) m_axisLock = rect.top == m_previousRect.top ? 1 : 2;
      if (m_axisLock == 1) rect.top = m_previousRect.top, rect.bottom = m_previousRect.bottom;
      else rect.left = m_previousRect.left, rect.right = m_previousRect.right;
    } else {
      m_axisLock = 0;
    }
  } else {
    // A middle drag that has not moved also comes here; its handle drags no edge, so rect stays as
    // it is.
    const bool keepAspect = IsShiftCtrlDown() || (m_pObject && m_pObject->MaintainAspectRatio);
    if (!keepAspect) {
      if (AnySnap()) {
        bool sx = false, sy = false;
        const wxPoint p = GetHandlePoint(handle, rect, sx, sy);
        SetHandlePoint(handle, rect, SnapPoint(p, sx, sy, handle));
      }
      m_widthRatio = m_heightRatio = -1.0f;
      m_axisLock = 0;
    } else {
      bool sx = false, sy = false;
      const wxPoint p = GetHandlePoint(handle, rect, sx, sy);
      SetHandlePoint(handle, rect, SnapPoint(p, sx, sy, handle));
      if (handle != kHitMiddle) KeepAspect(handle, rect);
    }
    EnforceKindLimits(handle, rect);
  }
  // The next step compares with this rectangle to detect a move, hold an axis and find the leading
  // side.
  m_previousRect = rect;
}

void CObjectTracker::OnChangedRect(const STrackerRect& previous) {
  // With m_clampX at 30, a left of -35 becomes -30, and right is placed to keep the previous
  // width.
  if (m_rect.left < -m_clampX) {
    m_rect.left = -m_clampX;
    m_rect.right = m_rect.left + previous.Width();
  }
  if (m_rect.top < -m_clampY) {
    m_rect.top = -m_clampY;
    m_rect.bottom = m_rect.top + previous.Height();
  }
  if (m_onChanged) m_onChanged(*this);
  // Measured after the clamp, so the other objects stop together with the tracked one. If left
  // goes from 100 to 108, their Left and Right both grow by 8 and their size stays. A resize does
  // not touch them.
  const int32_t dx = m_rect.left - previous.left, dy = m_rect.top - previous.top;
  if (m_lastHandle != kHitMiddle || (dx == 0 && dy == 0) || !m_pObjects) return;
  for (const auto& o : *m_pObjects) {
    if (o.get() == m_pObject || o->Locked || o->Pin) continue;
    if (!m_isSelected || !m_isSelected(o.get())) continue;
    o->Left += dx, o->Right += dx;
    o->Top += dy, o->Bottom += dy;
  }
}
